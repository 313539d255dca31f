// The page's side of the web front end (web.cpp): what the program calls in the page. The page
// itself (the canvas, the input queue, the files, window.tandrel) is in pre.js, as Module.tandrelPage.
//
// The sleep is the one function that leaves the program: it unwinds to the browser's event loop
// (Asyncify) and comes back after the time; a sleep of 0 comes back at the first free moment, through
// a message rather than a timer, as browsers hold chained timers to 4 ms at least.
mergeInto(LibraryManager.library, {
  tandrel_web_sleep__sig: 'vd',
  tandrel_web_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.tandrelPage.sleep(milliseconds, wakeUp);
    });
  },

  tandrel_web_start__sig: 'vi',
  tandrel_web_start: function (name) {
    Module.tandrelPage.start(UTF8ToString(name));
  },

  tandrel_web_next_event__sig: 'iiii',
  tandrel_web_next_event: function (numbers, code, codeSize) {
    var event = Module.tandrelPage.events.shift();
    if (!event) return 0;
    HEAP32[numbers >> 2] = event.a | 0;
    HEAP32[(numbers >> 2) + 1] = event.b | 0;
    HEAP32[(numbers >> 2) + 2] = 0;
    stringToUTF8(event.code || '', code, codeSize);
    return event.kind;
  },

  tandrel_web_output_size__sig: 'vi',
  tandrel_web_output_size: function (size) {
    var output = Module.tandrelPage.outputSize();
    HEAP32[size >> 2] = output[0];
    HEAP32[(size >> 2) + 1] = output[1];
  },

  tandrel_web_place__sig: 'viiiii',
  tandrel_web_place: function (x, y, width, height, scale) {
    Module.tandrelPage.place(x, y, width, height, scale);
  },

  tandrel_web_show__sig: 'viii',
  tandrel_web_show: function (rgba, width, height) {
    Module.tandrelPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },

  tandrel_web_controls__sig: 'vi',
  tandrel_web_controls: function (controls) {
    Module.tandrelPage.nameControls(UTF8ToString(controls));
  },

  tandrel_web_end__sig: 'v',
  tandrel_web_end: function () {
    Module.tandrelPage.frontEndEnded();
  },
});
