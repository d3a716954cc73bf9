#include "app/windows/about_window.h"

#include "app/forms/form_names.h"
#include "app/forms/forms.h"

namespace meihua {

AboutWindow::AboutWindow() : QDialog(nullptr), m_form(BuildForm(*this, form::AboutWindowForm())) {
    m_form.Bind(form::kAboutOkButton, [this] { accept(); });
    m_form.RequireAllBound();
}

void OpenAboutWindow() {
    AboutWindow about;
    about.exec();
}

}  // namespace meihua
