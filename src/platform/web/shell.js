// Helpers the web backend's script pieces share, placed before them in dashvane.js.
function webNewString(s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
}

function webStorageList(dir) {
    var out = [];
    (function walk(d) {
        var names;
        try { names = FS.readdir(d); } catch (e) { return; }
        names.forEach(function(n) {
            if (n == "." || n == "..") return;
            var p = d + "/" + n;
            var s = FS.stat(p);
            if (FS.isDir(s.mode)) walk(p);
            else out.push(p + ":" + s.size + ":" + (+s.mtime));
        });
    })(dir);
    return out.sort().join("|");
}
