#pragma once

#include "host/C_Global_Form5.h"

#include <QChar>

#include <memory>
#include <utility>

class QAction;
class QMenu;
class QToolButton;
class TF_Single_Form5;

// Runs the window's destruction handler before deleting it.
struct FormDeleter {
    void operator()(TF_Single_Form5* form) const;
};
template <class Form> using FormPtr = std::unique_ptr<Form, FormDeleter>;

// The base of the module's data windows: the strip with the Sair button,
// Esc to leave and Enter to move to the next field.
//
// Handlers. FormCreate, FormShow, FormDestroy and FormKeyPress are virtual; a
// derived window that overrides one calls the base handler first:
//     void TF_X::FormCreate() { TF_Single_Form5::FormCreate(); B_Grava->setEnabled(false); }
//
// Creation in two steps, since a constructor cannot reach the overrides of the
// classes derived from it. The constructor builds the controls; the creation
// handler runs once construction is complete, when the window is made with
//     FormPtr<TF_X> form = TF_Single_Form5::create<TF_X>(parent, ...);
// That pointer runs FormDestroy before it deletes the window; so does a
// deleteLater() or Qt::WA_DeleteOnClose. A window constructed otherwise runs
// FormCreate just before it is first shown, and FormDestroy only if
// BeforeDestruction() is called. Keep the parent alive longer than the pointer.
//
// Closing. B_SairClick closes the window the way its title bar does: close()
// sends a close event, and QDialog ends exec() with Rejected. A derived window
// vetoes leaving by overriding closeEvent() and ignoring the event; one that
// must do something on Sair overrides B_SairClick and calls the base last.
// Esc (Sair1) runs whatever is connected to B_Sair's clicked(), even while
// the button is hidden or disabled; an Esc pressed while a popup is open (a
// drop-down list, a calendar, a menu) closes only the popup.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    template <class Form, class... Args> static FormPtr<Form> create(Args&&... args) {
        FormPtr<Form> form(new Form(std::forward<Args>(args)...));
        form->AfterConstruction();
        return form;
    }

    void AfterConstruction(); // runs FormCreate, once
    void BeforeDestruction(); // runs FormDestroy, once

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // Key preview: every key pressed in the window, before the focused
    // control. Setting Key to 0 keeps the key from the control.
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The character of a key, after FormKeyDown; Key set to null keeps it from
    // the control. Enter moves to the next field (see the source for grids and
    // multi-line boxes).
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick();
    void Sair1Click();

    void setVisible(bool visible) override;

    // The picture of the Sair button, normal and disabled.
    static QIcon sairGlyph();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool previewKey(QObject* receiver, QKeyEvent* key);

    bool created_ = false;
    bool destroyed_ = false;
};
