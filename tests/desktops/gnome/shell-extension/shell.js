// Answers the tests on the session bus with what only the shell knows: the
// windows it manages (frame rectangles and which has the focus), the
// pointer, the overview and the displays it gives its clients.
// with-gnome-shell.sh wraps this in the extension format of the running
// shell (format-*.js), which gives it Gio, GLib and Main.

const Interface = `
<node>
  <interface name="org.kiven3.Tests.Shell">
    <method name="Windows"><arg type="s" direction="out"/></method>
    <method name="Pointer"><arg type="i" direction="out"/><arg type="i" direction="out"/></method>
    <method name="OverviewVisible"><arg type="b" direction="out"/></method>
    <method name="Environment"><arg type="a{ss}" direction="out"/></method>
    <method name="MoveWindow">
      <arg type="s" direction="in"/><arg type="i" direction="in"/><arg type="i" direction="in"/>
      <arg type="b" direction="out"/>
    </method>
  </interface>
</node>`;

function managedWindows() {
    return global.get_window_actors().map(actor => actor.meta_window)
        .filter(window => !window.is_override_redirect());
}

class Shell {
    // A list of {title, x, y, width, height, focused, client} as JSON.
    Windows() {
        const focus = global.display.get_focus_window();
        return JSON.stringify(managedWindows().map(window => {
            const frame = window.get_frame_rect();
            return {
                title: window.get_title(),
                x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                focused: window === focus,
                client: window.get_client_type() === 0 ? 'wayland' : 'x11',
            };
        }));
    }

    Pointer() {
        const [x, y] = global.get_pointer();
        return [x, y];
    }

    OverviewVisible() {
        return Main.overview.visible;
    }

    Environment() {
        const values = {};
        for (const name of ['WAYLAND_DISPLAY', 'DISPLAY', 'XAUTHORITY']) {
            const value = GLib.getenv(name);
            if (value !== null)
                values[name] = value;
        }
        return values;
    }

    // Moves the frame's top left corner, as the user would by its title bar.
    MoveWindow(title, x, y) {
        const window = managedWindows().find(candidate => candidate.get_title() === title);
        if (!window)
            return false;
        window.move_frame(true, x, y);
        return true;
    }
}

class TestsService {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(Interface, new Shell());
        this._object.export(Gio.DBus.session, '/org/kiven3/Tests/Shell');
        this._name = Gio.DBus.session.own_name('org.kiven3.Tests.Shell',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.DBus.session.unown_name(this._name);
        this._object.unexport();
    }
}
