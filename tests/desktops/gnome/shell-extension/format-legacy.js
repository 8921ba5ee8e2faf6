// GNOME Shell 43 and 44: a script that imports through `imports`.
/* exported init */
const { Gio, GLib } = imports.gi;
const Main = imports.ui.main;

// @@SHELL@@

function init() {
    return new TestsService();
}
