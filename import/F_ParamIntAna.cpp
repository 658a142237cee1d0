/*
 * Filters the keys of the analytic settings and checks them on OK, stopping at the first failed
 * check with a warning.
 */
#include "F_ParamIntAna.h"

#include "ZubMessageDlg.h"

namespace {

constexpr int LongueurSectionMax = 5;

// An empty length passes, and so does non-numeric text, which toInt reads as 0. "5" passes, "6"
// doesn't.
bool TropLong(const QString& longueur)
{
    return !longueur.isEmpty() && longueur.toInt() > LongueurSectionMax;
}

void Avertir(const QString& message)
{
    ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
}

} // namespace

void TFormParamIntAna::EditNKeyPress(QChar& Key)
{
    const bool chiffre = Key >= u'0' && Key <= u'9';
    if (!chiffre && Key != QChar(8))
        Key = QChar(0);
}

bool TFormParamIntAna::BitBtnOkClick()
{
    const bool aucunType = !CheckBoxCharges && !CheckBoxProduits && !CheckBoxBilan;
    // One start position out of the three levels is enough, as is one account type.
    const bool aucunePosition = EditDebN1.isEmpty() && EditDebN2.isEmpty() && EditDebN3.isEmpty();
    if (aucunType || aucunePosition) {
        Avertir(QStringLiteral("Vous devez sélectionner le/les type(s) de compte à gérer et la/les positions "
                               "d'une/des section(s) !"));
        return false;
    }
    if (TropLong(EditLgN1) || TropLong(EditLgN2) || TropLong(EditLgN3)) {
        Avertir(QStringLiteral("La longueur maximum pour une section est de 5 caractères !"));
        return false;
    }
    return true;
}
