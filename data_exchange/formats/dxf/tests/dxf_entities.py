#!/usr/bin/env python3
"""Reads a DXF file with ezdxf and prints one line per entity: type, layer, coordinates, text."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "POINT":
        x, y, z = e.dxf.location
        print(f"POINT {e.dxf.layer} {x:.3f} {y:.3f} {z:.3f}")
    elif kind == "TEXT":
        x, y, z = e.dxf.insert
        print(f"TEXT {e.dxf.layer} {x:.3f} {y:.3f} {z:.3f} [{e.dxf.text}]")
    elif kind == "POLYLINE":
        pts = " ".join(f"{v.dxf.location[0]:.3f},{v.dxf.location[1]:.3f},{v.dxf.location[2]:.3f}"
                       for v in e.vertices)
        print(f"POLYLINE {e.dxf.layer} closed={int(e.is_closed)} {pts}")
    else:
        print(f"{kind} {e.dxf.layer}")
