#pragma once
// A least height in pixels for a widget that shows text (a 44 px touch target, a strip of one line):
// the widget keeps it, and more when its text asks for more (a larger text size, a second line).
// setMinimumHeight alone takes the place of the widget's own least height, and a column short of
// room (a window shorter than its page, the foot of a sheet) squeezes the widget to it, under its text.
//
//   altoAlMenos(boton, 44);

class QWidget;

void altoAlMenos(QWidget* w, int px);
