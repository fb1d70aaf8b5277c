#!/usr/bin/python3
"""A StatusNotifier watcher with a host of its own on the session bus, and the host's reads and clicks.

  status-notifier-watcher.py watch LOG          owns org.kde.StatusNotifierWatcher until SIGTERM,
                                                 writing "registered SERVICE SENDER" to LOG for each item
  status-notifier-watcher.py properties SERVICE  prints the item's properties as JSON (each image as
                                                 [width, height, byte count])
  status-notifier-watcher.py activate SERVICE X Y  clicks the item at X, Y
"""
import json
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
INTROSPECTION = """
<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface></node>
"""


def watch(log_path):
    items = []
    log = open(log_path, "a", buffering=1)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            items.append(service)
            log.write(f"registered {service} {sender}\n")
        invocation.return_value(None)

    def on_property(connection, sender, path, interface, name):
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}[name]

    def on_bus(connection, name):
        node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
        connection.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_property, None)

    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    Gio.bus_own_name(Gio.BusType.SESSION, WATCHER, Gio.BusNameOwnerFlags.NONE, on_bus,
                     lambda *_: log.write("owned\n"), lambda *_: loop.quit())
    loop.run()


def item_call(service, interface, method, arguments):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    return bus.call_sync(service, "/StatusNotifierItem", interface, method, arguments, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def properties(service):
    values = item_call(service, "org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", (ITEM,)))[0]
    images = lambda pixmaps: [[w, h, len(pixels)] for w, h, pixels in pixmaps]
    if "IconPixmap" in values:
        values["IconPixmap"] = images(values["IconPixmap"])
    if "ToolTip" in values:
        name, pixmaps, title, text = values["ToolTip"]
        values["ToolTip"] = [name, images(pixmaps), title, text]
    print(json.dumps(values, sort_keys=True))


def main():
    mode = sys.argv[1]
    if mode == "watch":
        watch(sys.argv[2])
    elif mode == "properties":
        properties(sys.argv[2])
    elif mode == "activate":
        item_call(sys.argv[2], ITEM, "Activate", GLib.Variant("(ii)", (int(sys.argv[3]), int(sys.argv[4]))))


main()
