#pragma once

namespace plumora {

// Registers the reward screens' components that templates name; safe to call more than once.
void RegisterRewardsComponents();

}  // namespace plumora
