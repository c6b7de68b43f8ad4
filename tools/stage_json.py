"""Small builders for stage JSON objects, shared by the stage tools."""


def ref(object_id, component=None):
    r = {"ref": object_id}
    if component:
        r["component"] = component
    return r


def obj(object_id, name, components=None, children=None, **extra):
    o = {"id": object_id, "name": name}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o
