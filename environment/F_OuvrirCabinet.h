#pragma once
// The firm and collaborator choice of the firm opening. "Choix cabinet et utilisateur"
// (TFormOuvrirCabinet) chooses the firm, the collaborator and checks his password; "Choix cabinet"
// (TFormSelectionCabinet) chooses only the firm, among those the client platform and the commons
// offer a collaborator who logged in through the platform's own window. Both remember the last
// choice in HKCU Software\MELIX-TUVEN\Global\Autres (CabCode, ColCode), compared without case.
//
// The forms keep their rules here; the windows that show them are installed through
// U_FenetresEnvironnement.h (refused without a display). Main thread.

#include "U_ZUBTable.h"
#include "UqaClient.h"

#include <QString>
#include <QStringList>

struct TInfosConnexionCabinet {
    QString CodeCollaborateur;
    QString CodeCabinet;
    QString MdpCrypte;
};

class ZUBCabinet {
public:
    ZUBCabinet() = delete;
    // True when a firm (and collaborator) was chosen; Infos receives them.
    static bool SelectionnerCabinet(TInfosConnexionCabinet& Infos);
};

// A list-only combo box: its items and the chosen one (-1 when none); a code is the item's text
// before its first blank.
struct TListeChoix {
    QStringList Items;
    int ItemIndex = -1;
    QString Code(int Index) const;
    // Chooses the item whose code equals Code without regard to case; the first item otherwise.
    void Choisir(const QString& Code);
};

// What both firm windows hold: the firm and collaborator tables of the commons and the result.
class TFicheCabinet {
public:
    TFicheCabinet();
    TZUBTable TableCABINET;
    TZUBTable TableCOLLABORATEUR;
    int ModalResult = 0;
    void OuvrirTables();
};

class TFormOuvrirCabinet : public TFicheCabinet {
public:

    static constexpr int NbEssaisMaximum = 3;

    QString Caption = QStringLiteral("Choix cabinet et utilisateur");
    TListeChoix ComboBoxCabinet;
    TListeChoix ComboBoxCollaborateur;
    QString EditMDP;

    int ShowModal();
    void FormShow();
    void ComboBoxCabinetChange();
    void BitBtnOkClick();

    QString Cabinet();
    QString Collaborateur() const;
    int NbEssais() const { return FNbEssais; }

private:
    int FNbEssais = 0;
};

class TFormSelectionCabinet : public TFicheCabinet {
public:

    QString Caption = QStringLiteral("Choix cabinet");
    TListeChoix ComboBoxCabinet;
    // The code behind each item.
    QStringList ListeCabinet;
    QString CodeCol;
    bool BitBtnOkEnabled = false;

    int ShowModal();
    void FormShow();
    void BitBtnOkClick();
    // The chosen firm; a platform company may switch the workstation to its environment.
    QString Cabinet();

private:
    bool Connecter(TIConnexion& Connexion);
    QString CodeCabinetProduit(const TZUBEnvironnement& Environnement) const;
    // The collaborator has a default security other than "RIEN" in the firm.
    bool SecuriteAutorisee(TZUBTable& Securites, const QString& CabCode) const;

    QString FMotDePasseUQA;
};
