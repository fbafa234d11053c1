#pragma once
// Registers the share, feedback and screenshot buttons' components so templates can name them.
namespace plumora {

void RegisterServiceComponents();

}  // namespace plumora
