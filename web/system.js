// zarb starts extmin through system(); in the page there is no shell, so the
// worker's runProgram runs the extmin module on the run's hand-off files
// and answers with the status a shell would give.
mergeInto(LibraryManager.library, {
  system: function (command) {
    if (!command) return 1;  // a command processor is there
    var run = Module['runProgram'];
    if (!run) return 127 << 8;
    return run(UTF8ToString(command)) << 8;
  },
});
