// Runs before the game starts: the player's data folder lives in the browser's IndexedDB. It is read
// into memory before main() and copied back whenever the game asks (after each committed write and
// when the page is hidden), one copy at a time.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/home/web_user/.local/share/plumora';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('player-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Player data could not be read from this browser: ' + err);
    removeRunDependency('player-data');
  });
  let copying = false;
  let again = false;
  Module.plumoraPersist = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('Player data could not be kept in this browser: ' + err);
      copying = false;
      if (again) { again = false; Module.plumoraPersist(); }
    });
  };
});
