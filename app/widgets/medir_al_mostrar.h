#pragma once
// A widget whose size depends on whether it shows (its lines at its width once shown, one line before)
// asks its layout to measure it again each time it shows: a layout keeps the sizes it read while the
// widget was hidden (behind another tab, say), and a text-size or theme change made meanwhile would
// leave its row at the height it had before.

class QWidget;

void medirAlMostrar(QWidget* w);
