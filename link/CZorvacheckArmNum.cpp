/*
 * Lets the user choose a new number for the selected machine, made of a letter from A to F and a
 * value from 0 to 255. The dialog opens with the machine's present values, and each change of
 * input resets the hint. OK checks both parts; a refused input shows a hint and leaves the dialog
 * open with g_NewMachineNumber untouched. Accepted input is left there as two bytes for whoever
 * opened the dialog.
 */
#include "link/CZorvacheckArmNum.h"

#include "link/LinkState.h"
#include "link/link_helpers.h"
#include "link/link_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/CComboBox.h"

BEGIN_MESSAGE_MAP(CZorvacheckArmNum, CDialog)
    ON_EN_CHANGE(IDC_NAME_EDIT, OnInputChange)
    ON_CBN_SELCHANGE(IDC_LETTER, OnInputChange)
END_MESSAGE_MAP()

CZorvacheckArmNum::CZorvacheckArmNum(CWnd* parent) : CDialog(IDD_MACHINE_NUMBER, parent)
{
    RegisterLinkResources();
}

BOOL CZorvacheckArmNum::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LETTER));
    combo->SetDroppedHeight(100);
    // Index -1 means the closed box itself, not the rows of its list.
    combo->SetItemHeight(-1, 16);
    for (const char16_t* letter : {u"A", u"B", u"C", u"D", u"E", u"F"})
        combo->AddString(CString(letter));
    int letter = 0, number = 0;
    if (const _ClientPack* m = FindMachine(g_SelectedMachine)) {
        // A stored letter past F is shown as F, since the list has only the indexes 0 to 5.
        letter = m->letter > 5 ? 5 : m->letter;
        number = m->number;
    }
    combo->SetCurSel(letter);
    SetDlgItemInt(IDC_NAME_EDIT, UINT(number));
    return TRUE;
}

void CZorvacheckArmNum::OnInputChange()
{
    SetDlgItemText(IDC_HINT, u"--");
}

void CZorvacheckArmNum::OnOK()
{
    // No letter and a number past 255 are refused: as 0xFF and as 44 they name
    // another machine than the one meant.
    const int letter = static_cast<CComboBox*>(GetDlgItem(IDC_LETTER))->GetCurSel();
    if (letter < 0 || letter > 5) {
        SetDlgItemText(IDC_HINT, u"提示：请选择字母 A 到 F");
        return;
    }
    CString text;
    GetDlgItemText(IDC_NAME_EDIT, text);
    text = TrimText(text);
    long number = 0;
    // Stops as soon as the value passes 255, so a long input can't overflow: "3000" goes 3, 30,
    // 300 and ends. Empty input never enters the loop and counts as 0.
    for (int i = 0; i < text.GetLength() && number <= 255; ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            // 256 marks a character that is no digit, so "25a" is refused by the same range check
            // below.
            number = 256;
            break;
        }
        number = number * 10 + (text[i] - u'0');
    }
    if (number > 255) {
        SetDlgItemText(IDC_HINT, u"提示：编号须在 0 到 255 之间");
        return;
    }
    g_NewMachineNumber[0] = static_cast<uint8_t>(letter);
    g_NewMachineNumber[1] = static_cast<uint8_t>(number);
    EndDialog(IDOK);
}
