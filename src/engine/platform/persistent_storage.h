#pragma once
// Player data that must outlive the page or the app. A desktop's files are kept by the disk as
// soon as they are written; a browser keeps its files in memory and copies them to its own storage
// (IndexedDB) only when asked, so the store asks after every committed write, and the engine asks
// again when the game goes to the background.
namespace engine {

// A committed write changed the player's files; they are copied out soon, without blocking.
void PlayerDataChanged();
// Copies the player's files out now (the page is being hidden or closed).
void PersistPlayerData();

}  // namespace engine
