#include "app/widgets/tab_order.h"

#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace meihua {
namespace {

void CollectWidget(QWidget* widget, QList<QWidget*>& order);

void CollectLayout(QLayout* layout, QList<QWidget*>& order) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            CollectWidget(widget, order);
        } else if (QLayout* inner = item->layout()) {
            CollectLayout(inner, order);
        }
    }
}

void CollectWidget(QWidget* widget, QList<QWidget*>& order) {
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        order << tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            CollectWidget(tabs->widget(i), order);
        }
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) {
            CollectWidget(splitter->widget(i), order);
        }
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll != nullptr && scroll->widget()) {
        CollectWidget(scroll->widget(), order);
        return;
    }
    if (widget->layout() != nullptr) {
        CollectLayout(widget->layout(), order);
        return;
    }
    if (widget->focusPolicy() & Qt::TabFocus) {
        order << widget;
    }
}

}  // namespace

void TabInLayoutOrder(QWidget& window) {
    QList<QWidget*> order;
    if (window.layout() != nullptr) {
        CollectLayout(window.layout(), order);
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

}  // namespace meihua
