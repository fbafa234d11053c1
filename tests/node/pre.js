// The tests read their settings (PLUMORA_ASSETS, PLUMORA_LOG, ...) from the environment, which a
// WebAssembly program only sees when it is handed over before main().
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.assign(ENV, process.env);
});
