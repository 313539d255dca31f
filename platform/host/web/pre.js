// The page around a program built for the web: runs before the program's module, in its scope.
//
// - Settings: TANDREL_* names of the page's address become the program's environment; `args` its
//   arguments (`?args=S+P`).
// - The program's path is the page's own path without ".html" (/games/showcase.html runs
//   /games/showcase), so the program finds the files beside it as natively: the files the page lists
//   (Module.tandrelFiles: the fonts) are fetched from beside the page into that folder.
// - The program's current folder is kept in the browser's IndexedDB (IDBFS): its files (tandrel.ini,
//   tandrel.log, rr.bmp, pictures) are there again on the next visit. It is saved every few seconds
//   while the program runs and at its end. An input script named in TANDREL_SCRIPT that is not in the
//   folder is fetched from beside the page.
// - Input: keys (KeyboardEvent.code), the pointer (captured on a click), focus, queued for the
//   program's pump (library.js, web.cpp). Alt+Enter and the button toggle full screen.
// - The end: the exit code and the program's output, the folder's files with a download link each,
//   the log, and a button to run it again.
// - window.tandrel for tests and pages that embed it: exited (a Promise of the exit code, settled
//   when the files are saved), listFiles(), readFile(name), picture() (a PNG data URL).
var tandrelPage = (function () {
  var $ = function (id) { return document.getElementById(id); };
  var query = new URLSearchParams(location.search);
  var programName = Module.tandrelProgram;
  var programPath = decodeURIComponent(location.pathname).replace(/\.html$/, '');
  if (programPath.charAt(0) !== '/') programPath = '/' + programPath;
  var programFolder = programPath.substring(0, programPath.lastIndexOf('/')) || '/';
  var filesFolder = '/home/web_user/' + programName;
  var output = [];
  var ended = false, saving = null, saveAgain = false;
  var resolveExited;
  var exited = new Promise(function (resolve) { resolveExited = resolve; });

  function say(text, kind) {
    var line = document.createElement('div');
    line.textContent = text;
    if (kind) line.className = kind;
    $('messages').appendChild(line);
  }

  function showOutput(text) {
    output.push(text);
    $('console').textContent = output.join('\n');
    console.log(text);
  }

  // ---- Files ----------------------------------------------------------------------------------

  function saveFiles() {
    if (saving) { saveAgain = true; return saving; }
    saving = new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        if (error) say('The files could not be saved in the browser: ' + error, 'error');
        resolve();
      });
    }).then(function () {
      saving = null;
      if (saveAgain) { saveAgain = false; return saveFiles(); }
    });
    return saving;
  }

  function listFiles() {
    try {
      return FS.readdir(filesFolder).filter(function (name) {
        return name !== '.' && name !== '..' && FS.isFile(FS.stat(filesFolder + '/' + name).mode);
      }).sort();
    } catch (e) {
      return [];
    }
  }

  function readFile(name) {
    if (typeof name !== 'string' || name === '' || name.indexOf('/') >= 0) return null;
    try {
      return FS.readFile(filesFolder + '/' + name);
    } catch (e) {
      return null;
    }
  }

  function fetchBeside(name) {
    return fetch(new URL(name, location.href)).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    });
  }

  // A plain name of a file beside the page (no folders), as the settings may name one.
  function plainName(name) { return /^[^\/\\]+$/.test(name) && name !== '.' && name !== '..'; }

  function fetchProgramFiles() {
    var wanted = (Module.tandrelFiles || []).slice();
    var script = ENV.TANDREL_SCRIPT;
    var scriptFetched = script && plainName(script) && listFiles().indexOf(script) < 0;
    if (scriptFetched) wanted.push(script);
    return Promise.all(wanted.map(function (name) {
      return fetchBeside(name).then(function (bytes) {
        FS.writeFile(programFolder.replace(/\/$/, '') + '/' + name, new Uint8Array(bytes));
      }, function (error) {
        say('A file of this page is missing: ' + error.message, 'error');
      });
    })).then(function () {
      if (scriptFetched) ENV.TANDREL_SCRIPT = programFolder.replace(/\/$/, '') + '/' + script;
    });
  }

  // The program's environment is ready only once the module runs: set just before main.
  function prepareFiles() {
    for (var pair of query) {
      if (/^TANDREL_/.test(pair[0])) ENV[pair[0]] = pair[1];
    }
    FS.mkdirTree(programFolder);
    FS.mkdirTree(filesFolder);
    FS.mount(IDBFS, {}, filesFolder);
    addRunDependency('tandrel-files');
    FS.syncfs(true, function (error) {
      if (error) say('The files kept in the browser could not be read: ' + error, 'error');
      FS.chdir(filesFolder);
      fetchProgramFiles().then(function () { removeRunDependency('tandrel-files'); });
    });
  }

  // ---- The display ----------------------------------------------------------------------------

  var canvas, context;

  function outputSize() {
    var box = $('display');
    return [box.clientWidth, box.clientHeight];
  }

  function place(x, y, width, height) {
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }

  // `rgba` is the program's own frame in its memory, put on the canvas without a copy of its own.
  function show(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height), 0, 0);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('display').requestFullscreen) $('display').requestFullscreen().catch(function () {});
  }

  // ---- Input ----------------------------------------------------------------------------------

  var Kind = { KeyDown: 1, KeyRepeat: 2, KeyUp: 3, FocusLost: 4, FocusGained: 5, Motion: 6,
               ButtonDown: 7, ButtonUp: 8, PointerLetGo: 9 };
  var events = [];
  var focusTaken = false, captured = false;

  function post(kind, a, b, code) { if (!ended) events.push({ kind: kind, a: a, b: b, code: code }); }

  function lockStates(event) {
    return (event.getModifierState('ScrollLock') ? 1 : 0) | (event.getModifierState('NumLock') ? 2 : 0) |
           (event.getModifierState('CapsLock') ? 4 : 0);
  }

  function onKey(event) {
    if (ended) return;
    if (event.type === 'keydown' && event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      toggleFullScreen();
      event.preventDefault();
      return;
    }
    if (event.code === 'F12') return;  // the browser's tools
    if (!focusTaken) {
      focusTaken = true;
      post(Kind.FocusGained, lockStates(event), 0);
    }
    var kind = event.type === 'keyup' ? Kind.KeyUp : event.repeat ? Kind.KeyRepeat : Kind.KeyDown;
    post(kind, 0, 0, event.code);
    event.preventDefault();
  }

  function onMotion(event) {
    if (!captured) return;
    var last = events[events.length - 1];
    if (last && last.kind === Kind.Motion) {
      last.a += event.movementX;
      last.b += event.movementY;
    } else {
      post(Kind.Motion, event.movementX, event.movementY);
    }
  }

  var ButtonBits = [1, 4, 2];  // left, middle, right in the browser's numbering

  function onButton(event) {
    if (!captured || !(event.button in ButtonBits)) return;
    post(event.type === 'mousedown' ? Kind.ButtonDown : Kind.ButtonUp, ButtonBits[event.button], 0);
    event.preventDefault();
  }

  function setCaptureHint() {
    $('capture').textContent = captured ? 'Mouse captured: Escape releases it.'
                                        : 'Click the picture to capture the mouse.';
  }

  function listenForInput() {
    window.addEventListener('keydown', onKey);
    window.addEventListener('keyup', onKey);
    window.addEventListener('blur', function () { focusTaken = false; post(Kind.FocusLost, 0, 0); });
    document.addEventListener('mousemove', onMotion);
    document.addEventListener('mousedown', onButton);
    document.addEventListener('mouseup', onButton);
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('click', function () {
      if (!captured && !ended && canvas.requestPointerLock) canvas.requestPointerLock();
    });
    document.addEventListener('pointerlockchange', function () {
      var now = document.pointerLockElement === canvas;
      if (captured && !now) post(Kind.PointerLetGo, 0, 0);
      captured = now;
      setCaptureHint();
    });
    $('fullscreen').addEventListener('click', toggleFullScreen);
  }

  // ---- Waits ----------------------------------------------------------------------------------

  var channel = new MessageChannel(), wakeUps = [];
  channel.port1.onmessage = function () { var wakeUp = wakeUps.shift(); if (wakeUp) wakeUp(); };

  // The program's end (exit) comes back through the wake-up as an exception: it has ended, not failed.
  function sleep(milliseconds, givenWakeUp) {
    var wakeUp = function () {
      try {
        givenWakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };
    if (milliseconds >= 1) {
      setTimeout(wakeUp, milliseconds);
    } else {
      wakeUps.push(wakeUp);
      channel.port2.postMessage(0);
    }
  }

  // ---- Start and end --------------------------------------------------------------------------

  function start() {
    canvas = $('screen');
    context = canvas.getContext('2d');
    setCaptureHint();
    listenForInput();
  }

  function frontEndEnded() {
    if (document.pointerLockElement) document.exitPointerLock();
  }

  function showFiles() {
    var list = $('files');
    list.textContent = '';
    listFiles().forEach(function (name) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.textContent = name;
      link.download = name;
      link.href = URL.createObjectURL(new Blob([readFile(name)]));
      item.appendChild(link);
      list.appendChild(item);
    });
    var log = readFile('tandrel.log');
    $('log').textContent = log ? new TextDecoder('latin1').decode(log) : '';
  }

  function programEnded(code) {
    if (ended) return;
    ended = true;
    if (document.pointerLockElement) document.exitPointerLock();
    clearInterval(saveTimer);
    saveFiles().then(function () {
      $('status').textContent = programName + ' ended with exit code ' + code + '.';
      $('again').hidden = false;
      showFiles();
      resolveExited(code);
    });
  }

  function picture() {
    if (!ended && Module._tandrel_web_picture() !== 1) return null;
    try {
      var bytes = FS.readFile('/tmp/tandrel-picture.png');
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return 'data:image/png;base64,' + btoa(text);
    } catch (e) {
      return null;
    }
  }

  var saveTimer = setInterval(function () { if (!ended && runtimeInitialized) saveFiles(); }, 3000);

  if (typeof WebAssembly !== 'object') {
    say('This browser cannot run WebAssembly, which ' + programName + ' needs.', 'error');
  }
  $('again').addEventListener('click', function () { location.reload(); });
  $('title').textContent = programName;

  window.tandrel = {
    exited: exited,
    listFiles: listFiles,
    readFile: readFile,
    picture: picture,
  };

  Module.thisProgram = programPath;
  Module.arguments = (query.get('args') || '').split(' ').filter(function (a) { return a !== ''; });
  Module.preRun = [prepareFiles];
  Module.print = showOutput;
  Module.printErr = showOutput;
  Module.onExit = programEnded;
  Module.onAbort = function (what) {
    var text = String(what);
    if (/wasm/i.test(text) && /fetch|failed|both async and sync/i.test(text))
      say('The program\'s WebAssembly (' + programName + '.wasm) is missing or could not be loaded: ' + text, 'error');
    else
      say(programName + ' stopped: ' + text, 'error');
    $('status').textContent = programName + ' did not run to its end.';
    $('again').hidden = false;
  };

  return {
    events: events,
    sleep: sleep,
    start: start,
    outputSize: outputSize,
    place: place,
    show: show,
    nameControls: function (controls) { $('controls').textContent = controls; },
    frontEndEnded: frontEndEnded,
  };
})();
Module.tandrelPage = tandrelPage;
