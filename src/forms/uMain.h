#pragma once

#include <QMainWindow>

// The main window.
class TMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TMain(QWidget* parent = nullptr);
};
