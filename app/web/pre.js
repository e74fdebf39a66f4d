// Runs inside the game's module before main: the save data folder /data lives in the
// page's IndexedDB (IDBFS). Its stored copy is loaded before main starts; each save
// copies it back (Module.duvettaSync, one copy at a time, the latest request last).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('duvetta-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('duvetta: the saved progress could not be read (' + error + '); starting afresh');
    removeRunDependency('duvetta-storage');
  });
});

(function () {
  var syncing = false, again = false, whenStored = [];
  Module.duvettaSync = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('duvetta: the progress could not be stored (' + error + ')');
      else console.log('duvetta: progress stored');
      if (again) {
        again = false;
        Module.duvettaSync();
        return;
      }
      var waiting = whenStored;
      whenStored = [];
      waiting.forEach(function (f) { f(); });
    });
  };
  // Calls done once every copy asked for so far has landed (at once when none is running).
  Module.duvettaWhenStored = function (done) {
    if (syncing) whenStored.push(done);
    else done();
  };
})();

// A replay the page was given (?replay=URL or a dropped file) is put where --replay reads it;
// Module.duvettaReadFile hands a file of the module's (a recording) to the page.
Module.preRun.push(function () {
  if (Module.duvettaReplay) FS.writeFile(Module.duvettaReplay.path, Module.duvettaReplay.bytes);
});
Module.duvettaReadFile = function (path) {
  try {
    return FS.readFile(path);
  } catch (e) {
    return null;
  }
};
