/*
 * Fennaway skin: quiet neutral greys and one blue accent (#3b82c4), so that the
 * photographs' own colours are the only loud thing on screen.
 *
 * Fonts, positions and sizes are set by the program; this sheet sets colours,
 * borders and padding only.
 */

/* The window and the boxes it opens. */
QWidget#Form1,
QDialog,
QMessageBox {
    background-color: #e9eaec;
    color: #26282b;
}

/* Buttons. */
QPushButton {
    color: #26282b;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #fbfbfc, stop: 1 #e3e4e7);
    border: 1px solid #b3b6bb;
    border-radius: 4px;
    padding: 2px 12px;
}

QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #ffffff, stop: 1 #e8f0f8);
    border-color: #3b82c4;
}

QPushButton:focus {
    border-color: #3b82c4;
    outline: none;
}

QPushButton:pressed {
    background-color: #d4e3f2;
    border-color: #2f6ea8;
}

QPushButton:disabled {
    color: #9a9da2;
    background-color: #eeeff0;
    border-color: #d0d2d5;
}

/* The file list and the results list. */
QTableView {
    gridline-color: transparent;
    color: #26282b;
    background-color: #ffffff;
    alternate-background-color: #f5f6f7;
    border: 1px solid #b3b6bb;
    border-radius: 3px;
    selection-background-color: #3b82c4;
    selection-color: #ffffff;
    outline: none;
}

QTableView:focus {
    border-color: #3b82c4;
}

QTableView::item {
    padding: 1px 2px;
}

QTableView::item:hover {
    background-color: #e6eff8;
    color: #26282b;
}

QTableView::item:selected:active {
    background-color: #3b82c4;
    color: #ffffff;
}

QTableView::item:selected:!active {
    background-color: #cddcec;
    color: #1d1f22;
}

/*
 * Tick boxes of the results list: sized only. A border or background here would
 * replace the style's own tick mark, and a sheet cannot carry a tick image of its
 * own, so the style draws the box and tick in the list's text colour.
 */
QTableView::indicator {
    width: 13px;
    height: 13px;
}

/* The header's own background fills the strip beyond the last column. */
QHeaderView {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #f6f7f8, stop: 1 #e2e4e7);
    border: none;
    border-bottom: 1px solid #b3b6bb;
}

QHeaderView::section {
    color: #3a3d42;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #f6f7f8, stop: 1 #e2e4e7);
    border: none;
    border-right: 1px solid #c9cbcf;
    padding: 3px 6px;
}

QHeaderView::section:hover {
    background-color: #e6eff8;
}

QHeaderView::section:pressed {
    background-color: #d4e3f2;
}

/* Scroll bars of the lists: slim, with the accent on hover. */
QScrollBar:vertical {
    background-color: #f0f1f2;
    width: 12px;
    margin: 0px;
}

QScrollBar:horizontal {
    background-color: #f0f1f2;
    height: 12px;
    margin: 0px;
}

QScrollBar::handle:vertical {
    background-color: #c3c6cb;
    border-radius: 4px;
    min-height: 24px;
    margin: 2px;
}

QScrollBar::handle:horizontal {
    background-color: #c3c6cb;
    border-radius: 4px;
    min-width: 24px;
    margin: 2px;
}

QScrollBar::handle:hover {
    background-color: #3b82c4;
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

/* Progress: a light tint of the accent, so the centred dark caption stays readable. */
QProgressBar {
    color: #1d1f22;
    background-color: #f7f7f8;
    border: 1px solid #b3b6bb;
    border-radius: 4px;
    text-align: center;
}

QProgressBar::chunk {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #a9cbea, stop: 1 #86b4df);
    border-radius: 3px;
    margin: 1px;
}

QToolTip {
    color: #f2f3f4;
    background-color: #2f3236;
    border: 1px solid #3b82c4;
    border-radius: 3px;
    padding: 4px 6px;
}
