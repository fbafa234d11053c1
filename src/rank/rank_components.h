#pragma once
// The leaderboard components that templates may name.
namespace plumora {

void RegisterRankComponents();

}  // namespace plumora
