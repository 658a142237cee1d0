#pragma once
// The flat, transparent toolbar of the framework. Its tool buttons fire their
// click only when the mouse went down and up on the same button, and a
// drop-down button clicked on its arrow opens its menu without its click.

#include <QToolBar>

class TXPToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TXPToolBar(QWidget* Parent = nullptr);
};
