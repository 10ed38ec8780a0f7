#pragma once
// A list view whose rows take their height from its width or the text size (lines that wrap, a card
// that parts, a height read from the theme's fonts) measures them again whenever either changes. A
// list view lays its rows out again only when the side it flows along changes, so a window narrowed
// or a text size changed with it open would keep the heights measured before (and, with rows of one
// size, the one it measured first).
//
// `luego`, when given, runs after the rows are measured again: it sizes what was sized from them (a
// list as tall as its rows).
//
//   medirFilasAlCambiar(vista, [this] { medirConversaciones(); });

#include <functional>

class QAbstractItemView;

void medirFilasAlCambiar(QAbstractItemView* vista, std::function<void()> luego = {});
