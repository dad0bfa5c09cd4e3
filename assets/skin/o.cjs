/*
 * Fennaway skin: the desktop's own colours (light or dark), taken from its palette, in
 * quiet shapes: rounded buttons and lists, slim scroll bars, the highlight colour as the one
 * accent, so that the photographs' own colours are the only loud thing on screen.
 *
 * Fonts, positions and sizes are set by the program; this sheet sets colours, borders and
 * padding only. Every colour is a palette role, never a fixed colour, so a dark desktop gets
 * a dark window.
 */

/* The window and the boxes it opens. */
QWidget#Form1,
QDialog,
QMessageBox {
    background-color: palette(window);
    color: palette(window-text);
}

/* Buttons. The focused one wears a thicker highlight border; the padding gives back the
   extra pixel so the caption does not move. */
QPushButton {
    color: palette(button-text);
    background-color: palette(button);
    border: 1px solid palette(mid);
    border-radius: 4px;
    padding: 2px 12px;
}

QPushButton:hover {
    background-color: palette(light);
    border-color: palette(highlight);
}

QPushButton:focus {
    border: 2px solid palette(highlight);
    padding: 1px 11px;
}

QPushButton:pressed {
    color: palette(highlighted-text);
    background-color: palette(highlight);
    border-color: palette(highlight);
}

QPushButton:disabled {
    color: palette(mid);
    background-color: palette(window);
    border-color: palette(midlight);
}

/* The file list and the results list. The focused list wears the highlight border, and
   the current cell keeps the style's focus frame. */
QTableView {
    gridline-color: transparent;
    color: palette(text);
    background-color: palette(base);
    alternate-background-color: palette(alternate-base);
    border: 1px solid palette(mid);
    border-radius: 3px;
    selection-background-color: palette(highlight);
    selection-color: palette(highlighted-text);
}

QTableView:focus {
    border: 2px solid palette(highlight);
}

QTableView::item {
    padding: 1px 2px;
}

QTableView::item:hover {
    background-color: palette(alternate-base);
    color: palette(text);
}

QTableView::item:selected:active {
    background-color: palette(highlight);
    color: palette(highlighted-text);
}

QTableView::item:selected:!active {
    background-color: palette(midlight);
    color: palette(text);
}

/*
 * Tick boxes of the results list: sized only. A border or background here would
 * replace the program's own box and tick, which it draws from the list's colours so
 * that they stand out on a light desktop and a dark one.
 */
QTableView::indicator {
    width: 13px;
    height: 13px;
}

/* The header's own background fills the strip beyond the last column. */
QHeaderView {
    background-color: palette(button);
    border: none;
    border-bottom: 1px solid palette(mid);
}

QHeaderView::section {
    color: palette(button-text);
    background-color: palette(button);
    border: none;
    border-right: 1px solid palette(midlight);
    padding: 3px 6px;
}

QHeaderView::section:hover {
    background-color: palette(light);
}

QHeaderView::section:pressed {
    background-color: palette(midlight);
}

/* Scroll bars of the lists: slim, with the accent on hover. */
QScrollBar:vertical {
    background-color: palette(window);
    width: 12px;
    margin: 0px;
}

QScrollBar:horizontal {
    background-color: palette(window);
    height: 12px;
    margin: 0px;
}

QScrollBar::handle:vertical {
    background-color: palette(mid);
    border-radius: 4px;
    min-height: 24px;
    margin: 2px;
}

QScrollBar::handle:horizontal {
    background-color: palette(mid);
    border-radius: 4px;
    min-width: 24px;
    margin: 2px;
}

QScrollBar::handle:hover {
    background-color: palette(highlight);
}

QScrollBar::add-line,
QScrollBar::sub-line {
    width: 0px;
    height: 0px;
    border: none;
    background: none;
}

QScrollBar::add-page,
QScrollBar::sub-page {
    background: none;
}

/* Progress: the caption is centred over the bar and keeps the window's text colour. The
   program draws the chunk, in a shade between the bar's colour and the caption's that stands
   out from the bar as much as a control must, so the caption reads on both. */
QProgressBar {
    color: palette(window-text);
    background-color: palette(base);
    border: 1px solid palette(mid);
    border-radius: 4px;
    text-align: center;
}

QToolTip {
    color: palette(tooltip-text);
    background-color: palette(tooltip-base);
    border: 1px solid palette(highlight);
    border-radius: 3px;
    padding: 4px 6px;
}
