#pragma once
// The code pages (file, review, AI proposal) keep one dark palette whatever the app's theme.

class QWidget;
class Pagina;

// The whole page dark: app bar, body and controls, with the green accent.
void oscurecerPaginaCodigo(Pagina* pagina);
// A bar of the code pages (the bottom bar of a review, a tool row): the bars' colour.
void ponerBarraCodigo(QWidget* barra);
