#pragma once
// The components of merge play that templates may name; start-up registers them once.
namespace plumora {

void RegisterMergePlayComponents();

}  // namespace plumora
