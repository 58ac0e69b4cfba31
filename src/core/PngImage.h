#pragma once

#include <QImage>
#include <QString>

// Reads a PNG file (or resource) and nothing else. QImage's own loading, even
// told the format, first offers the file to every image format plugin
// installed, and so loads them all (GIF, ICO, JPEG, SVG with Qt's SVG module)
// for pictures that are all PNG. A null image when the file cannot be read.
QImage readPng(const QString& path);
