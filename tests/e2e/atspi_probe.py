#!/usr/bin/env python3
"""What a screen reader learns of the program over AT-SPI.

  atspi_probe.py dump APP          the tree of APP's windows, one object a line:
                                   depth, role, name, description, relations, actions
  atspi_probe.py listen APP FILE   appends APP's events to FILE until killed
  atspi_probe.py press APP NAME    runs the first action of the object called NAME

Lines of dump: "<indent>role | name | description | rel=TYPE:target,... | act=...".
Lines of listen: "event-type | role | name | detail1 | description".
"""
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and (app.get_name() or "").lower() == name.lower():
            return app
    return None


def text(value):
    return (value or "").replace("\n", "\\n")


def describe(obj):
    rels = []
    for rel in obj.get_relation_set() or []:
        kind = rel.get_relation_type().value_nick
        for t in range(rel.get_n_targets()):
            rels.append("%s:%s" % (kind, text(rel.get_target(t).get_name())))
    acts = []
    action = obj.get_action_iface()
    if action is not None:
        acts = [action.get_action_name(i) for i in range(action.get_n_actions())]
    return "%s | %s | %s | rel=%s | act=%s" % (obj.get_role_name(), text(obj.get_name()),
                                                text(obj.get_description()), ",".join(rels), ",".join(acts))


def dump(obj, depth=0):
    print("  " * depth + describe(obj), flush=True)
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            dump(child, depth + 1)


def walk(obj):
    yield obj
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command, app_name = argv[1], argv[2]
    # Debian 12's bindings name the action calls deprecated; their successors are not there yet everywhere.
    warnings.simplefilter("ignore", DeprecationWarning)
    if command == "listen":
        out = open(argv[3], "a", buffering=1)

        def on_event(event):
            try:
                source = event.source
                app = source.get_application()
                if app is None or (app.get_name() or "").lower() != app_name.lower():
                    return
                out.write("%s | %s | %s | %d | %s\n" % (event.type, source.get_role_name(), text(source.get_name()),
                                                          event.detail1, text(source.get_description())))
            except Exception as error:  # an object gone meanwhile
                out.write("%s | gone | %s\n" % (event.type, error))

        listener = Atspi.EventListener.new(on_event)
        for kind in ("object:state-changed:showing", "object:state-changed:focused", "object:state-changed:selected",
                     "object:property-change:accessible-name", "object:selection-changed", "window:activate"):
            listener.register(kind)
        out.write("listening\n")
        Atspi.event_main()
        return 0
    app = find_app(app_name)
    if app is None:
        print("no application called %s on the accessibility bus" % app_name, file=sys.stderr)
        return 1
    if command == "dump":
        dump(app)
        return 0
    if command == "press":
        for obj in walk(app):
            if obj.get_name() == argv[3]:
                action = obj.get_action_iface()
                if action is None or action.get_n_actions() == 0:
                    print("%s has no action" % argv[3], file=sys.stderr)
                    return 1
                return 0 if action.do_action(0) else 1
        print("nothing called %s" % argv[3], file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
