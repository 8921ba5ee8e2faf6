// GNOME Shell 45 and later: an ES module whose default export is the extension.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

// @@SHELL@@

export default class TestsExtension extends Extension {
    enable() {
        this._service = new TestsService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
