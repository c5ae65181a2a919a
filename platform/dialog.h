// CDialog: a window built from a dialog template of the program's resources, run modally with
// DoModal. The dialog manager routes Tab, the arrow keys, Enter (the default button's command, or
// OnOK) and Escape (OnCancel); the close box, Alt+F4 and Close in the window menu reach OnCancel.
#pragma once

#include "dialog_template.h"
#include "wnd.h"

#include <string>

class QEventLoop;

// The direction of one data exchange: from the controls into the members (save) or back.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds the control id to a member object, which subclasses the control the template made
// (calling its PreSubclassWindow); once bound, it stays bound for the window's life.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
public:
    // The template with this id from the program's resources.
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    // A template given as data.
    explicit CDialog(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window, initialises it, shows it centred over its owner unless it placed itself,
    // and runs it until EndDialog. The owner (the parent given, else the active window, else the
    // main window) is disabled meanwhile. Returns the EndDialog result, or -1 if the window could
    // not be created. A dialog that ends while it initialises is never shown.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // Binds the members (UpdateData(false)); true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Saves the members (UpdateData) and ends with IDOK.
    virtual void OnOK();
    // Ends with IDCANCEL.
    virtual void OnCancel();

    bool UpdateData(bool saveAndValidate = true);
    // Moves the focus to a control as the dialog manager does (selecting an edit's text).
    void GotoDlgCtrl(CWnd* control);
    // The default button's id in the low word and DC_HASDEFID in the high word, or 0.
    LRESULT GetDefID() { return SendMessage(DM_GETDEFID); }
    // Dialog units of this dialog's font to pixels.
    void MapDialogRect(RECT* rect) const;

    // The dialog manager's keys: Tab, arrows, Enter, Escape.
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void DoDataExchange(CDataExchange* exchange);
    // Clicks go to the reflected control, then OnClick; IDOK and IDCANCEL then to OnOK/OnCancel.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

    CWnd* m_pParentWnd = nullptr;

private:
    bool CreateFromTemplate(const DialogTemplate& dialogTemplate, QWidget* owner);
    QWidget* FindOwner() const;

    const DialogTemplate* m_template = nullptr;
    int m_templateId = 0;
    int m_result = -1;
    bool m_ended = false;
    QEventLoop* m_loop = nullptr;
};
