// The page's side of the web build, run inside the module before the game starts (linked with --pre-js).
// It mounts the player's store before main, hands the game the page's visibility, dropped files and the
// puzzle pictures as they arrive, and exposes the test hooks window.zkReady and window.zkDump().

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  // The list of the puzzle pictures. Those the offline copy holds already (every visit after the first)
  // are put in place before the game starts: the main page checks the stored game's picture at once, also
  // without a network. The others come after the first frame; one needed sooner is fetched at once.
  addRunDependency('zk-pictures');
  fetch('pictures/index.json').then(function(r) { return r.json(); }).then(function(list) {
    Module.zkPictureList = list;
    Module.zkPictures = {};
    list.forEach(function(entry) { Module.zkPictures[entry.resource] = entry; });
    if (typeof caches === 'undefined') {
      return;
    }
    FS.mkdirTree('/assets/Pic');
    return Promise.all(list.map(function(entry) {
      return caches.match(entry.file).then(function(copy) {
        return copy && copy.arrayBuffer().then(function(bytes) {
          FS.writeFile('/assets/' + entry.resource + '.jpg', new Uint8Array(bytes));
        });
      });
    }));
  }).catch(function(e) {
    console.warn('zelkor-jigsaw: no picture list: ' + e);
    Module.zkPictureList = Module.zkPictureList || [];
  }).finally(function() {
    removeRunDependency('zk-pictures');
  });

  // The store folder lives in the browser's IndexedDB: its contents are read back before the game starts,
  // and written after every save (platform/sdl/SdlWeb.cpp). A browser that keeps nothing (some private
  // modes, a refused store) leaves the game playable with a store in memory; its saves then fail.
  Module.zkStore = {ok: false, busy: false, again: false};
  FS.mkdir('/store');
  try {
    FS.mount(IDBFS, {}, '/store');
  } catch (e) {
    console.warn('zelkor-jigsaw: no browser storage: ' + e);
    return;
  }
  addRunDependency('zk-store');
  FS.syncfs(true, function(err) {
    if (err) {
      console.warn('zelkor-jigsaw: the browser keeps no progress: ' + err);
    } else {
      Module.zkStore.ok = true;
    }
    removeRunDependency('zk-store');
  });
});

window.zkReady = false;
window.zkDump = function() {
  return calledRun ? UTF8ToString(Module._zk_dump()) : 'null';
};

(function() {
  function setHidden(hidden) {
    if (calledRun) {
      Module._zk_set_hidden(hidden ? 1 : 0);
    }
  }
  document.addEventListener('visibilitychange', function() { setHidden(document.hidden); });
  window.addEventListener('pagehide', function() { setHidden(true); });
  window.addEventListener('pageshow', function(e) { if (e.persisted) { setHidden(false); } });

  // Browsers start sound only after a gesture, and a finger's gesture counts from its release (touchend),
  // which the toolchain's own resume-on-touchstart misses: the sound starts on the first tap or key.
  function resumeSound() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') {
      context.resume();
    }
  }
  ['touchend', 'pointerup', 'mouseup', 'keydown', 'click'].forEach(function(name) {
    document.addEventListener(name, resumeSound, true);
  });

  // A picture dropped on the page, or picked with the file picker, reaches the game as a dropped file.
  var dropped = 0;
  function giveFile(file) {
    file.arrayBuffer().then(function(bytes) {
      var folder = '/tmp/dropped' + (++dropped);
      FS.mkdirTree(folder);
      var path = folder + '/' + file.name.replace(/[\/\0]/g, '_');
      FS.writeFile(path, new Uint8Array(bytes));
      ccall('zk_drop_file', null, ['string'], [path]);
    });
  }
  window.addEventListener('dragover', function(e) { e.preventDefault(); });
  window.addEventListener('drop', function(e) {
    e.preventDefault();
    if (!calledRun || !e.dataTransfer) {
      return;
    }
    for (var i = 0; i < e.dataTransfer.files.length; ++i) {
      giveFile(e.dataTransfer.files[i]);
    }
  });
  Module.zkPickFiles = function() {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.multiple = true;
    input.addEventListener('change', function() {
      for (var i = 0; i < input.files.length; ++i) {
        giveFile(input.files[i]);
      }
    });
    input.click();
  };

  // The puzzle pictures are not part of the download before the first frame: they come one after another
  // once the game runs, each one given to the game as it arrives.
  function fetchPictures() {
    var list = Module.zkPictureList || [];
    Promise.resolve().then(function() {
      var next = 0;
      function one() {
        while (next < list.length && FS.analyzePath('/assets/' + list[next].resource + '.jpg').exists) {
          ++next;  // fetched at once already, because the game needed it
        }
        if (next >= list.length) {
          return;
        }
        var entry = list[next++];
        return fetch(entry.file).then(function(r) {
          if (!r.ok) { throw new Error(entry.file + ': ' + r.status); }
          return r.arrayBuffer();
        }).then(function(bytes) {
          var path = '/assets/' + entry.resource + '.jpg';
          FS.writeFile(path, new Uint8Array(bytes));
          ccall('zk_add_file', null, ['string', 'string'], [entry.resource, path]);
          return one();
        });
      }
      return Promise.all([one(), one(), one(), one()]);
    }).then(function() {
      window.zkPicturesReady = true;
    }).catch(function(e) {
      console.warn('zelkor-jigsaw: pictures not loaded: ' + e);
    });
  }

  Module.zkOnFirstFrame = function() {
    var status = document.getElementById('status');
    if (status) { status.remove(); }
    fetchPictures();
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('zelkor-jigsaw: no offline copy: ' + e);
      });
    }
  };
})();
