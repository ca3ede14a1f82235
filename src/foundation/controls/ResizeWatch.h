#pragma once
// Runs a handler after every change of a widget's size, for children that
// are placed by hand and must follow their parent (a layout would place
// them otherwise).

#include <QWidget>
#include <functional>

// The handler lives as long as `widget` and runs after each resize event
// it receives.
void OnResized(QWidget* widget, std::function<void()> handler);
