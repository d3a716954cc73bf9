#pragma once

class QWidget;

namespace meihua {

/// Sets the Tab order of `window`'s controls to the order its layouts place them in: row by
/// row, left to right within a row, a tab widget's tabs before its pages. Controls made
/// outside a layout keep their place after those in one. Call once the layouts are made; an
/// editable combo box must be made editable as it is made, so that its line moves with it.
void TabInLayoutOrder(QWidget& window);

}  // namespace meihua
