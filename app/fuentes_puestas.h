#pragma once
// Fonts set on one widget (`setFont(fuenteTema(15))`, or a copy of its font made bold) were sized
// for the text size of the day they were set. When the text size changes, every such font in every
// open window is sized again by the same ratio, so pages already built follow at once as those built
// afterwards do. Sizes kept in the style sheet follow it by themselves; code keeps its own size.

// From the text scale `antes` to `ahora` (1 = the design's sizes).
void reescalarFuentesPuestas(double antes, double ahora);
