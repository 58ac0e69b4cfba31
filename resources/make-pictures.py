#!/usr/bin/env python3
"""Writes Tockwell's five status pictures and its application icon as SVG.

    python3 resources/make-pictures.py /tmp/out
    cp /tmp/out/Vuduvo*.svg resources/pictures/ && cp /tmp/out/tockwell.svg resources/icons/

Plain shapes and gradients only, as Qt's SVG renderer draws them. Every status
clock is ringed twice, dark inside and light outside, so that each holds 3:1
against any panel, light or dark, down to 16 pixels.
"""
import math, sys
OUT = sys.argv[1]
HALO = '#f4f4f4'
# Units the dark ring and the light one around it stand out beyond the clock.
OUTLINE = 4.5
HALO_WIDTH = 5.5
FEET = 'M 21 50 L 17 55.5 M 43 50 L 47 55.5'
# The dark ring in each clock's own hue, dark enough that it or the light ring
# holds 3:1 against a panel of any grey between black and white (luminance at
# most 0.05 against the light ring's 0.9); the green and orange bezels are not.
RING = {'#0f4a18': '#0b3a12', '#8a3d00': '#5c2800'}
# The status clocks shrunk to leave room for their rings.
FIT = 'translate(32 32) scale(0.86) translate(-32 -33)'
RINGING_SCALE = 0.88
SHAKE = 'M 4 9 Q -1 18 3 27 M 60 9 Q 65 18 61 27'
# name: (title, rim light, rim dark, face light, face dark, hands, bezel line)
PAL = {
 'VuduvoWBlack': ('idle', '#5e5e5e', '#121212', '#4c4c4c', '#242424', '#ffffff', '#0a0a0a'),
 'VuduvoWGreen': ('armed', '#44c454', '#156020', '#66da72', '#23903a', '#ffffff', '#0f4a18'),
 'VuduvoWOrange':('alarm near', '#ffb040', '#b04f00', '#ffc46a', '#e57e00', '#ffffff', '#8a3d00'),
 'VuduvoWRed':   ('alarm moment', '#ff5c4a', '#9a1006', '#ff7c68', '#d02816', '#ffffff', '#760a03'),
 'VuduvoRBlack': ('ringing', '#5e5e5e', '#121212', '#4c4c4c', '#242424', '#ffffff', '#0a0a0a'),
}
def fmt(x): return ('%.2f' % x).rstrip('0').rstrip('.')

def silhouette(colour, grow, feet, feet_grow=None):
    # The clock's outline, filled and stroked out by GROW units on every side.
    w = fmt(2 * grow)
    return [
        f'  <g fill="{colour}" stroke="{colour}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round">',
        '    <circle cx="32" cy="10.5" r="3"/>',
        '    <path d="M 32 12 L 32 17" fill="none"/>',
    ] + [f'    <path transform="translate({x} 21) rotate({a})" d="M -9 1 A 9 9 0 0 1 9 1 L 10.5 1 L 10.5 3 L -10.5 3 L -10.5 1 Z"/>'
         for x, a in ((18, -40), (46, 40))] + [
        f'    <path d="{feet}" fill="none" stroke-width="{fmt(5 + 2 * (grow if feet_grow is None else feet_grow))}"/>',
        '    <circle cx="32" cy="36" r="20"/>',
        '  </g>']

def clock(rh, rl, fh, fl, hand, bezel, white_face=False, ticks='main', rings=True, shrink=1.0):
    foot = rl
    L = []
    if rings:
        # Two rings under the whole silhouette: a dark one that shows it on a
        # light panel and a light one around that which shows it on a dark
        # one. Each is a pixel wide or more at 16 pixels (about 4.6 units in
        # the clock's own units, which FIT shrinks), so that wherever the
        # pixel grid falls, a pixel of each is mostly ring and holds 3:1
        # against its panel.
        feet = FEET
        for colour, grow in ((HALO, OUTLINE + HALO_WIDTH), (RING.get(bezel, bezel), OUTLINE)):
            L += silhouette(colour, grow / shrink, feet)
    else:
        # The application icon, drawn large by the desktop, needs only a thin halo.
        feet = 'M 21 50 L 16.5 57 M 43 50 L 47.5 57'
        L.append('  <!-- Light halo under the whole silhouette, so the clock stays visible on a dark panel. -->')
        L += silhouette(HALO, 1.6, feet, feet_grow=1.8)
    L.append('  <!-- Knob on top. -->')
    L.append(f'  <path d="M 32 12 L 32 17" fill="none" stroke="{rl}" stroke-width="2.6"/>')
    L.append('  <circle cx="32" cy="10.5" r="3" fill="url(#bell)"/>')
    L.append('  <!-- Bells: domes on a flat lip, tilted out to either side. -->')
    for x, a in ((18, -40), (46, 40)):
        L.append(f'  <g transform="translate({x} 21) rotate({a})">')
        L.append('    <path d="M -9 1 A 9 9 0 0 1 9 1 Z" fill="url(#bell)"/>')
        L.append(f'    <rect x="-10.5" y="0" width="21" height="3" rx="1.5" fill="{foot}"/>')
        L.append('  </g>')
    L.append('  <!-- Feet. -->')
    L.append(f'  <path d="{feet}" fill="none" stroke="{foot}" stroke-width="5" stroke-linecap="round"/>')
    L.append('  <!-- Case and face. -->')
    L.append('  <circle cx="32" cy="36" r="20" fill="url(#rim)"/>')
    L.append(f'  <circle cx="32" cy="36" r="15" fill="url(#face)" stroke="{bezel}" stroke-width="1.2"/>')
    tick_col = bezel if white_face else '#ffffff'
    L.append('  <!-- Hour marks; the one at twelve sits under the minute hand. -->')
    marks = []
    for h in range(12):
        if h == 0: continue
        a = math.radians(h * 30)
        main = h % 3 == 0
        if ticks == 'main' and not main: continue
        r1, r2 = (10.6, 13.2) if main else (11.6, 13.2)
        x1, y1 = 32 + r1 * math.sin(a), 36 - r1 * math.cos(a)
        x2, y2 = 32 + r2 * math.sin(a), 36 - r2 * math.cos(a)
        marks.append((main, f'M {fmt(x1)} {fmt(y1)} L {fmt(x2)} {fmt(y2)}'))
    OP = '0.75' if white_face else '0.35'
    L.append(f'  <path d="{" ".join(m for main, m in marks if main)}" stroke="{tick_col}" stroke-opacity="{OP}" stroke-width="1.8" stroke-linecap="round"/>')
    minor = [m for main, m in marks if not main]
    if minor:
        L.append(f'  <path d="{" ".join(minor)}" stroke="{tick_col}" stroke-opacity="0.6" stroke-width="1.1" stroke-linecap="round"/>')
    L.append('  <!-- Glassy highlight. -->')
    L.append('  <ellipse cx="27" cy="29" rx="8" ry="4.6" transform="rotate(-35 27 29)" fill="#ffffff" fill-opacity="0.22"/>')
    L.append('  <!-- Hands: minute at twelve, hour at four. -->')
    L.append(f'  <path d="M 32 36 L 32 25 M 32 36 L 39.5 40.5" fill="none" stroke="{hand}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
    L.append(f'  <circle cx="32" cy="36" r="2.4" fill="{bezel if not white_face else rl}"/>')
    return L

def defs(rh, rl, fh, fl):
    return [
     '  <defs>',
     f'    <linearGradient id="rim" x1="12" y1="16" x2="52" y2="56" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="{rh}"/><stop offset="1" stop-color="{rl}"/></linearGradient>',
     f'    <linearGradient id="bell" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{rh}"/><stop offset="1" stop-color="{rl}"/></linearGradient>',
     f'    <radialGradient id="face" cx="28" cy="30" r="20" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="{fh}"/><stop offset="1" stop-color="{fl}"/></radialGradient>',
     '  </defs>']

def doc(comment, body):
    return '\n'.join(['<?xml version="1.0" encoding="UTF-8"?>',
        f'<!-- Tockwell: {comment} -->',
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="64" height="64" viewBox="0 0 64 64">'] + body + ['</svg>', ''])

for name, (title, rh, rl, fh, fl, hand, bezel) in PAL.items():
    body = defs(rh, rl, fh, fl) + [f'  <g transform="{FIT}">']
    ringing = name.startswith('VuduvoR')
    # The ringing clock is drawn smaller: its rings grow to stay as wide.
    c = ['  ' + l for l in clock(rh, rl, fh, fl, hand, bezel, shrink=RINGING_SCALE if ringing else 1.0)]
    if ringing:
        body.append('  <!-- Shake lines beside the bells. -->')
        body.append(f'  <g fill="none" stroke="{HALO}" stroke-width="{fmt(4.2 + 2 * HALO_WIDTH)}" stroke-linecap="round">')
        body.append(f'    <path d="{SHAKE}"/>')
        body.append('  </g>')
        body.append('  <!-- The clock itself, smaller and tipped over as it rattles. -->')
        body.append(f'  <g transform="translate(32 37) rotate(-14) scale({RINGING_SCALE}) translate(-32 -35)">')
        body += ['  ' + l for l in c]
        body.append('  </g>')
        # Over the clock's light ring, where they meet, so they are never hidden.
        body.append(f'  <g fill="none" stroke="{rl}" stroke-width="4.2" stroke-linecap="round">')
        body.append(f'    <path d="{SHAKE}"/>')
        body.append('  </g>')
        text = f'the clock ringing'
    else:
        body += c
        text = f'the clock, {title}'
    body.append('  </g>')
    open(f'{OUT}/{name}.svg', 'w').write(doc(text, body))

# application icon: red case, white face
rh, rl = '#ff5c4a', '#9a1006'
body = defs(rh, rl, '#ffffff', '#e4e4e4') + clock(rh, rl, '#ffffff', '#e4e4e4', '#2a2a2a', '#760a03', white_face=True, ticks='all', rings=False)
open(f'{OUT}/tockwell.svg', 'w').write(doc('application icon', body))
