#pragma once
// Qt's own controls as the rest of the app: calendars and date and time fields speak the app's
// language, also after it changes; a drop-down's open list draws its entries as the style sheet says;
// a wheel turned over a closed drop-down, a number, date or time field or a slider inside a scrolling
// page scrolls the page and leaves the value alone, and gives none of them the keyboard (a slider
// takes it from Tab only, so a press on it leaves the page's scrolling keys to the page); a one-line
// field shows the start of a text the app puts in it, not its end (what the person types stays as Qt
// has it). Installed once for the whole application, with the theme.

class QApplication;

void prepararControlesQt(QApplication& app);
