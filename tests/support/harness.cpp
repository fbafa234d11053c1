// The headless harness: boots the game with no display for tests and benchmarks.
