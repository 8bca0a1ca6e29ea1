#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QFrame;
class QIcon;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The look the module's data windows share: a white toolbar strip across the
// top of a button-face window.
//
// Layout: the window has a vertical layout (formLayout()) whose first item is
// the strip; a derived window adds its body below it:
//     formLayout()->addWidget(body);
// Toolbar buttons go after Panel_Separator_1, in the order they are added:
//     B_Localizar = newToolButton("B_Localizar", "&Localizar", glyph, "Localizar");
// or, for a button made elsewhere, addToolBarWidget(button).
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    QVBoxLayout* formLayout() const { return formLayout_; }

    // A 70 x 26 toolbar button (not flat, picture above the caption), added
    // after the last widget of ToolBar1 and owned by it.
    QToolButton* newToolButton(const QString& name, const QString& caption, const QIcon& glyph,
                               const QString& hint = {});
    // Adds a widget after the last widget of ToolBar1, which takes it over.
    void addToolBarWidget(QWidget* widget);
    // Adds a widget just before another one already on ToolBar1.
    void insertToolBarWidget(QWidget* before, QWidget* widget);
    // Moves widgets already on ToolBar1 to its end, in the order given.
    void arrangeToolBar(const QList<QWidget*>& order);

    // The window's font: the platform's sans serif at 8 points.
    static QFont formFont();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* formLayout_ = nullptr;
    QHBoxLayout* toolBarLayout_ = nullptr;
    bool centred_ = false;
};
