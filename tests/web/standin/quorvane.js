// A stand-in for the game's Emscripten output, to check the page around it: it takes what the
// page handed over (the wasm's bytes, the data package), starts as Emscripten would, draws a
// colour and reports in the title. Exports the page's hooks, counting the calls.
(function () {
  'use strict';
  const M = window.Module;
  window.qvCalls = { pause: 0, sync: 0 };
  M._qv_pause = () => window.qvCalls.pause++;
  M._qv_sync = () => window.qvCalls.sync++;
  M.monitorRunDependencies(2);
  const data = M.getPreloadedPackage ? M.getPreloadedPackage('quorvane.data', 0) : null;
  M.monitorRunDependencies(1);
  WebAssembly.instantiate(M.wasmBinary).then((r) => {
    const sum = r.instance.exports.add(20, 22);
    M.monitorRunDependencies(0);
    M.onRuntimeInitialized();
    const gl = M.canvas.getContext('webgl2');
    M.canvas.width = M.canvas.clientWidth;
    M.canvas.height = M.canvas.clientHeight;
    if (gl) {
      gl.viewport(0, 0, M.canvas.width, M.canvas.height);
      gl.clearColor(0.1, 0.7, 0.3, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    }
    document.title = 'standin: ready add=' + sum + ' data=' + (data ? data.byteLength : 'none') + ' gl=' + (gl ? 'webgl2' : 'none');
  }, (e) => {
    document.title = 'standin: abort ' + e.message;
  });
})();
