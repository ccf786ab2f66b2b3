"""Reading a painting recipe's numbers: a value of the right type, and a frame time."""

from ..errors import ContentError


def value(defn, key, what, kind=(int, float)):
    """defn[key], which must be present and of kind (a bool is never a number)."""
    if key not in defn:
        raise ContentError(f"{what}: '{key}' is missing")
    found = defn[key]
    if isinstance(found, bool) or not isinstance(found, kind):
        raise ContentError(f"{what}: '{key}' has the wrong type")
    return found


def timing(defn, key, what):
    """The frame time defn["timing"][key], 1..255 in 40 ms units."""
    t = value(defn.get("timing", {}), key, f"{what} [timing]", int)
    if not 1 <= t <= 255:
        raise ContentError(f"{what}: timing '{key}' must be 1..255 (40 ms units)")
    return t
