/*
 * Shows one account of the chart on a tabbed card, for creation or change, and works directly on
 * the current row of the table given to SetTableCOMPTE, which must be called before the card is
 * shown. Handlers write through Ecrire and EcrireBooleen, which open the row for editing at the
 * first real change. RafraichirFiche copies the row to the controls and decides which tabs and
 * groups suit the number, with FChargement set so that this filling isn't taken for input.
 * ValiderCompte checks the entry and hands it to EnregistrerCompte; a result of 1 means saved, and
 * done cancels the row on another result.
 */
#include "F_ModifCompte.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "F_AffectationCompteStock.h"
#include "F_AutreCompteHT.h"
#include "F_GestionRegroupementPC.h"
#include "F_Unite.h"
#include "ScriptMacro.h"
#include "TDataSource.h"
#include "U_Analytique.h"
#include "U_ChoixEnreg.h"
#include "U_DBControles.h"
#include "U_EditCompteQt.h"
#include "U_FrameParamCompteImmo.h"
#include "U_ModulesDonnees.h"
#include "U_SecuriteCollaborateur.h"
#include "U_TVA.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The rank in this array is the rank of the radio button: 0 "*" for Tous, 1 "R" for Aucun, 2 "A"
// for Achats, and so on. The labels in ConstruirePageCompte must keep the same order, since both
// the writing and the reading of CPT_JNL_CENTR go by index.
const char* const Centralisations[] = {"*", "R", "A", "V", "T", "O"};

// Returns the control with its own type, so that a control can be created, named, placed and
// stored in one expression. The name is more than decoration: findChild relies on it, as
// SetTableCOMPTE does for GroupBoxLangues. Place is relative to the control's parent.
template <class W>
W* Poser(W* Controle, const char* Nom, const QRect& Place)
{
    Controle->setObjectName(QString::fromLatin1(Nom));
    Controle->setGeometry(Place);
    return Controle;
}

QLabel* Etiquette(QWidget* Parent, const QString& Texte, int X, int Y, int L = 200)
{
    auto* e = new QLabel(Texte, Parent);
    e->setGeometry(X, Y, L, 16);
    return e;
}

QPushButton* Bouton(QWidget* Parent, const QString& Texte, const char* Nom, const QRect& Place)
{
    auto* b = Poser(new QPushButton(Texte, Parent), Nom, Place);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever one has the focus
    // or comes next. Switching this off leaves Enter to BtnOK, made the default in the
    // constructor.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Lecture(QWidget* Parent, const char* Nom, const QRect& Place)
{
    auto* e = Poser(new QLineEdit(Parent), Nom, Place);
    e->setReadOnly(true);
    return e;
}

// A column of the first row of a dossier's parameter table; empty when absent.
QString Parametre(const QString& Table, const char* Colonne, const QString& Base = QStringLiteral("DB_D_COMPTA"))
{
    // The whole row is read and the column looked up afterwards, so that a parameter table without
    // this column gives an empty string rather than a failing statement.
    auto requete = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM ") + Table, true);
    const TField* f = requete->FindField(QString::fromLatin1(Colonne));
    return requete->IsEmpty() || !f ? QString() : f->AsString().trimmed();
}

// Answers false alike for a table without rows, a missing column and a false value, so an option
// that isn't configured counts as switched off.
bool ParametreVrai(const QString& Table, const char* Colonne)
{
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT * FROM ") + Table, true);
    const TField* f = requete->FindField(QString::fromLatin1(Colonne));
    return !requete->IsEmpty() && f && f->AsBoolean();
}

// The record chooser over a statement; the chosen row's Champ, empty when cancelled.
QString Choisir(const QString& Base, const QString& Sql, const QString& Champ, bool& Choisi)
{
    // The query has to outlive the chooser, which moves its cursor through source: after Executer
    // the chosen record is simply the query's current row. Choisi is returned separately because
    // an empty string could also be the content of a chosen row.
    auto requete = ZUBBdd::CreerRequete(Base, Sql, true);
    TDataSource source(requete.get());
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.ChampRech = Champ;
    Choisi = choix.Executer();
    return Choisi ? requete->FieldByName(Champ).AsString().trimmed() : QString();
}

// Prefix test, true at the first root that N begins with. With {"401", "411"}, "411000" matches
// while "41" doesn't, being shorter than the roots.
bool CommencePar(const QString& N, std::initializer_list<const char*> Racines)
{
    for (const char* r : Racines)
        if (N.startsWith(QLatin1String(r))) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- construction

TFormModifCompte::TFormModifCompte(QWidget* Parent) : TFicheBDD(Parent)
{
    setObjectName(QStringLiteral("FormModifCompte"));
    setWindowTitle(QStringLiteral("Création de compte"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setFixedSize(660, 480);
    FPages = Poser(new QTabWidget(this), "PageControl", QRect(4, 4, 548, 472));
    FPages->setDocumentMode(true);
    const char* noms[] = {"TabSheetCompte", "TabSheetTVA", "TabSheetAnaBud", "TabSheetRelance",
                          "TabSheetQuantite", "TabSheetPoste", "TabSheetChampsLibres", "TabSheetImmo"};
    const char* titres[] = {"Compte", "TVA", "Analytique/Budgétaire", "Relance client",
                            "Quantité", "Poste", "Champs libres", "Immobilisation"};
    QWidget* pages[8];
    // The tab index is the integer value of TPageCompte, which AfficherOnglet, OngletVisible and
    // ActiverOnglet cast directly. The names, titles and construction calls must therefore stay in
    // that order; ValiderCompte also reaches the VAT page as widget 1.
    for (int i = 0; i < 8; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QString::fromLatin1(noms[i]));
        FPages->addTab(pages[i], QString::fromUtf8(titres[i]));
    }
    ConstruirePageCompte(pages[0]);
    ConstruirePageTVA(pages[1]);
    ConstruirePageAnaBud(pages[2]);
    ConstruirePageRelance(pages[3]);
    ConstruirePageQuantite(pages[4]);
    ConstruirePagePoste(pages[5]);
    ConstruirePageChampsLibres(pages[6]);
    ConstruirePageImmo(pages[7]);
    BtnOK = Bouton(this, QStringLiteral("&OK"), "BtnOK", QRect(564, 30, 88, 28));
    BtnOK->setDefault(true);
    BtnAnnuler = Bouton(this, QStringLiteral("A&nnuler"), "BtnAnnuler", QRect(564, 64, 88, 28));
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // Pressing Enter triggers the default button without moving the focus. Taking the focus
        // here makes the field being typed in lose it first, so that its exit handling, such as
        // SortieCodeTVA or the radical's control, has run before ValiderCompte reads the row.
        BtnOK->setFocus();
        const int r = ValiderCompte();
        // 0 keeps the card open for correction; another result closes it and becomes the result of
        // exec.
        if (r != 0) done(r);
    });
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] { done(2); });
    const char* boutons[] = {"BtnPremier", "BtnPrecedent", "BtnSuivant", "BtnDernier"};
    const char* textes[] = {"|<", "<", ">", ">|"};
    const char* aides[] = {"Premier (Shift + F7)", "Précédent (F7)", "Suivant (F8)", "Dernier (Shift + F8)"};
    for (int i = 0; i < 4; ++i) {
        Navigateur[i] = Bouton(this, QString::fromLatin1(textes[i]), boutons[i], QRect(564 + i * 22, 110, 22, 24));
        Navigateur[i]->setToolTip(QString::fromUtf8(aides[i]));
        // The index is the direction Naviguer expects: 0 first, 1 previous, 2 next, 3 last.
        // keyPressEvent sends the same numbers for F7 and F8.
        connect(Navigateur[i], &QPushButton::clicked, this, [this, i] { Naviguer(i); });
    }
}

TFormModifCompte::~TFormModifCompte() = default;

void TFormModifCompte::ConstruirePageCompte(QWidget* P)
{
    Etiquette(P, QStringLiteral("N° de compte"), 8, 8);
    EditCptCode = Poser(new TEditCompte(P), "EditCptCode", QRect(8, 26, 130, 24));
    EditCptCode->SetAffListeDeroulante(false);
    EditCptCode->SetRechercheParLib(false);
    QFont gras = EditCptCode->font();
    gras.setBold(true);
    EditCptCode->setFont(gras);
    EditCptCode->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 128);"));
    connect(EditCptCode, &QLineEdit::textChanged, this, [this] { AutoriserBtnOk(); });
    connect(EditCptCode, &TEditCompte::Sortie, this, [this] { SortieNumero(); });
    // The filter notes the number at the moment the field is entered, which SortieNumero later
    // compares with the number left in it.
    EditCptCode->installEventFilter(this);

    Etiquette(P, QStringLiteral("Intitulé"), 150, 8);
    DBEditCPT_LIB = Poser(new TDBEdit(P), "DBEditCPT_LIB", QRect(150, 26, 380, 24));
    DBEditCPT_LIB->DataField = QStringLiteral("CPT_LIB");
    DBEditCPT_LIB->setMaxLength(50);
    DBEditCPT_LIB->installEventFilter(this);
    connect(DBEditCPT_LIB, &QLineEdit::textChanged, this, [this] { AutoriserBtnOk(); });

    auto* reg = Poser(new QGroupBox(QStringLiteral("Regroupement"), P), "GroupBoxRegroupement", QRect(8, 58, 522, 52));
    DBEditRegroupement = Poser(new TDBEdit(reg), "DBEditRegroupement", QRect(8, 20, 110, 24));
    DBEditRegroupement->DataField = QStringLiteral("CPT_REGROUP_EC");
    DBEditRegroupement->CharCase = ecUpperCase;
    // Keeps typed codes to letters, digits and underscores: a blank becomes "_" and another
    // character becomes a null one. Typing "ab c" is thus meant to give "AB_C", with the upper
    // case coming from CharCase.
    DBEditRegroupement->SurKeyPress = [](QChar& c) {
        if (c == u' ') c = u'_';
        else if (!(c.isLetterOrNumber() || c == u'_')) c = QChar();
    };
    auto* choixReg = Bouton(reg, QStringLiteral("..."), "BtnRegroupement", QRect(122, 20, 28, 24));
    auto* gestionReg = Bouton(reg, QStringLiteral("Gestion..."), "BtnGestionRegroupement", QRect(154, 20, 80, 24));
    LabelRegroupement = Poser(new QLabel(reg), "LabelRegroupement", QRect(244, 24, 270, 16));
    connect(choixReg, &QPushButton::clicked, this, [this] {
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT REG_CODE, REG_LIBELLE FROM REGROUPEMENT"),
                                     QStringLiteral("REG_CODE"), choisi);
        // The comma operators keep the three calls under the one condition. The full refresh looks
        // up the label of the new code, and its true argument keeps CompteOrigine and the pending
        // unit changes.
        if (choisi) Ecrire("CPT_REGROUP_EC", code), DBEditRegroupement->Rafraichir(), RafraichirFiche(true);
    });
    connect(gestionReg, &QPushButton::clicked, this, [this] {
        TFormGestionRegroupementPC fenetre(QString(), this);
        fenetre.exec();
    });

    GroupBoxEcheancier = Poser(new QGroupBox(QStringLiteral("Plan échéancier"), P), "GroupBoxEcheancier", QRect(8, 114, 522, 52));
    EditEcheancier = Lecture(GroupBoxEcheancier, "EditEcheancier", QRect(8, 20, 110, 24));
    auto* choixPlan = Bouton(GroupBoxEcheancier, QStringLiteral("..."), "BtnEcheancier", QRect(122, 20, 28, 24));
    auto* aucunPlan = Bouton(GroupBoxEcheancier, QStringLiteral("A&ucun"), "BtnAucunEcheancier", QRect(154, 20, 60, 24));
    LabelEcheancier = Poser(new QLabel(GroupBoxEcheancier), "LabelEcheancier", QRect(222, 24, 290, 16));
    connect(choixPlan, &QPushButton::clicked, this, [this] {
        // No schedule can be attached before an account number has been entered.
        if (Numero().isEmpty()) return;
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_C_COMPTA"), QStringLiteral("SELECT PEC_CODE, PEC_LIB FROM PLAN_ECHEANCIER"),
                                     QStringLiteral("PEC_CODE"), choisi);
        if (choisi) Ecrire("CPT_PEC_CODE", code), AfficherEcheancier();
    });
    connect(aucunPlan, &QPushButton::clicked, this, [this] {
        if (Numero().isEmpty()) return;
        Ecrire("CPT_PEC_CODE", QString());
        AfficherEcheancier();
    });

    GroupBoxJnlCentr = Poser(new QGroupBox(QStringLiteral("Journal de centralisation"), P), "RadioGroupJnlCentr",
                              QRect(8, 170, 250, 100));
    const char* libelles[] = {"Tous", "Aucun", "Achats", "Ventes", "Trésorerie", "Op. diverses"};
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(libelles[i]), GroupBoxJnlCentr);
        r->setObjectName(QStringLiteral("RadioJnlCentr%1").arg(i));
        // Fills two columns of three buttons from top to bottom. Button 4, Trésorerie, has 4 / 3 =
        // 1 and 4 % 3 = 1, which puts it at x = 128 and y = 44.
        r->setGeometry(8 + (i / 3) * 120, 20 + (i % 3) * 24, 116, 22);
        connect(r, &QRadioButton::toggled, this, [this, i](bool Coche) {
            // toggled fires both for the button switched off and for the one switched on, so only
            // the checked one writes its code.
            if (Coche && !FChargement) Ecrire("CPT_JNL_CENTR", QString::fromLatin1(Centralisations[i]));
        });
        RadioJnlCentr << r;
    }
    GroupBoxLettrable = Poser(new QGroupBox(QStringLiteral("Lettrable"), P), "RadioGroupLettrable", QRect(266, 170, 120, 50));
    RadioLettrableOui = Poser(new QRadioButton(QStringLiteral("Oui"), GroupBoxLettrable), "RadioLettrableOui", QRect(8, 22, 50, 22));
    RadioLettrableNon = Poser(new QRadioButton(QStringLiteral("Non"), GroupBoxLettrable), "RadioLettrableNon", QRect(62, 22, 50, 22));
    // One connection is enough for the pair: choosing either button changes the state of Oui, and
    // Coche then says which of the two was taken.
    connect(RadioLettrableOui, &QRadioButton::toggled, this, [this](bool Coche) {
        if (!FChargement) ChangerLettrable(Coche);
    });

    auto* col = Poser(new QGroupBox(QStringLiteral("Collectif"), P), "GroupBoxCollectif", QRect(266, 222, 264, 52));
    EditCollectif = Lecture(col, "EditCollectif", QRect(8, 20, 120, 24));
    auto* choixCol = Bouton(col, QStringLiteral("..."), "BtnCollectif", QRect(132, 20, 28, 24));
    auto* aucunCol = Bouton(col, QStringLiteral("&Aucun"), "BtnAucunCollectif", QRect(164, 20, 60, 24));
    connect(choixCol, &QPushButton::clicked, this, [this] { ChoisirCollectif(); });
    connect(aucunCol, &QPushButton::clicked, this, [this] { Ecrire("CPT_CPT_COL", QString()), EditCollectif->clear(); });

    LabelRadical = Etiquette(P, QStringLiteral("Radical de substitution pour la liasse/plaquette :"), 8, 284, 300);
    EditRadical = Poser(new QLineEdit(P), "EditRadical", QRect(310, 280, 110, 24));
    EditRadical->setMaxLength(12);
    EditRadical->setValidator(nullptr);
    EditRadical->installEventFilter(this);

    CheckBoxInterditSaisie = Poser(new QCheckBox(QStringLiteral("Interdire la saisie sur ce compte"), P),
                                    "CheckBoxInterditSaisie", QRect(8, 312, 300, 22));
    CheckBoxDAS2 = Poser(new QCheckBox(QStringLiteral("Compte pour la DAS2"), P), "CheckBoxDAS2", QRect(8, 336, 300, 22));
    const QString aideDAS2 = QStringLiteral("L'activation de ce compte pour la DAS2 permet de l'ajouter dans les fiches tiers. "
                                            "Cette fiche tiers pourra être ajoutée dans l'ORI DAS2 et les coordonnées d'adresse "
                                            "et de SIRET reportées sur l'imprimé déclaratif DAS2.");
    CheckBoxDAS2->setToolTip(aideDAS2);
    // The box is as wide as its text so that its help icon sits just after it.
    CheckBoxDAS2->resize(CheckBoxDAS2->sizeHint().width(), 22);
    ImageAideDAS2 = Poser(new QLabel(P), "ImageAideDAS2", QRect(CheckBoxDAS2->geometry().right() + 5, 339, 16, 16));
    ImageAideDAS2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    ImageAideDAS2->setToolTip(aideDAS2);
    // Created at the same place as CheckBoxDAS2. AfficherLettrable moves it to the right when the
    // DAS2 box is shown and leaves it here otherwise.
    CheckBoxNonRAN = Poser(new QCheckBox(QStringLiteral("Ne pas conserver le détail RAN"), P), "CheckBoxNonRAN",
                            QRect(8, 336, 210, 22));
    // clicked comes from the user alone, whereas toggled would also follow setChecked. That is why
    // the check boxes write without testing FChargement.
    connect(CheckBoxNonRAN, &QCheckBox::clicked, this, [this](bool c) { EcrireBooleen("CPT_LET_NON_RAN", c); });
    // An account closed to entry keeps no simplified label or note: while that box is checked,
    // both are emptied and the Poste tab is re-evaluated. CheckBoxDAS2 shares this step, which
    // does nothing as long as entry is allowed.
    auto retirerPoste = [this] {
        if (!CheckBoxInterditSaisie->isChecked()) return;
        if (FTable->FindField(QStringLiteral("CPT_POSTE_LIB"))) {
            Ecrire("CPT_POSTE_LIB", QString());
            DBEditPosteLib->Rafraichir();
        }
        MemoNotePoste->clear();
        AfficherOngletPoste();
    };
    connect(CheckBoxInterditSaisie, &QCheckBox::clicked, this, [this, retirerPoste](bool c) {
        EcrireBooleen("CPT_INTERDIT_SAISIE", c);
        retirerPoste();
    });
    connect(CheckBoxDAS2, &QCheckBox::clicked, this, [this, retirerPoste](bool c) {
        EcrireBooleen("CPT_DAS2", c);
        retirerPoste();
    });
    GroupBoxDevise = Poser(new QGroupBox(QStringLiteral("Devise"), P), "GroupBoxDevise", QRect(400, 312, 130, 52));
    EditDevise = Lecture(GroupBoxDevise, "EditDevise", QRect(8, 20, 40, 24));
    auto* choixDevise = Bouton(GroupBoxDevise, QStringLiteral("..."), "BtnDevise", QRect(50, 20, 24, 24));
    auto* aucuneDevise = Bouton(GroupBoxDevise, QStringLiteral("&Aucun"), "BtnAucuneDevise", QRect(76, 20, 48, 24));
    connect(choixDevise, &QPushButton::clicked, this, [this] {
        if (Numero().isEmpty()) return;
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_C_COMMUN"),
                                     QStringLiteral("SELECT PARITES_CODE, PARITES_LIB, PARITES_ISO FROM PARITES"),
                                     QStringLiteral("PARITES_CODE"), choisi);
        if (choisi) Ecrire("CPT_MON", code), EditDevise->setText(code);
    });
    connect(aucuneDevise, &QPushButton::clicked, this, [this] { Ecrire("CPT_MON", QString()), EditDevise->clear(); });
    auto* langues = Poser(new QGroupBox(QStringLiteral("Libellés étrangers"), P), "GroupBoxLangues", QRect(8, 362, 262, 52));
    for (int l = 0; l < 2; ++l) {
        Etiquette(langues, QStringLiteral("Langue %1").arg(l + 1), 6 + l * 128, 24, 60);
        DBEditLangue[l] = Poser(new TDBEdit(langues), l == 0 ? "DBEditCPT_LIB1" : "DBEditCPT_LIB2", QRect(66 + l * 128, 20, 60, 24));
        DBEditLangue[l]->DataField = l == 0 ? QStringLiteral("CPT_LIB1") : QStringLiteral("CPT_LIB2");
        DBEditLangue[l]->setMaxLength(50);
    }
    BtnAffectationStock = Bouton(P, QStringLiteral("Affectation stock ..."), "BtnAffectationStock", QRect(280, 370, 140, 26));
    connect(BtnAffectationStock, &QPushButton::clicked, this, [this] {
        TFormAffectationCompteStock fenetre(this);
        fenetre.AfficherFeuille(Numero());
    });
}

void TFormModifCompte::ConstruirePageTVA(QWidget* P)
{
    GroupBoxCompteHT = Poser(new QGroupBox(QStringLiteral("Compte hors taxe associé"), P), "GroupBoxCompteHT",
                              QRect(8, 8, 224, 56));
    EditCompteHT = Poser(new TEditCompte(GroupBoxCompteHT), "EditCompteHT", QRect(8, 22, 130, 24));
    EditCompteHT->SetRechercheParLib(false);
    auto* choixHT = Bouton(GroupBoxCompteHT, QStringLiteral("..."), "BtnCompteHT", QRect(142, 22, 28, 24));
    BtnMultiHT = Bouton(GroupBoxCompteHT, QStringLiteral("+"), "BtnMultiHT", QRect(174, 22, 28, 24));
    BtnMultiHT->setToolTip(QStringLiteral("Multi hors-taxe pour la saisie comptable"));
    connect(BtnMultiHT, &QPushButton::clicked, this, [this] { OuvrirMultiHT(); });
    // A customer account tied to a sales account taxed on collection, or a supplier account tied
    // to such a purchase account, is switched to type "E". Index 1 of the combo is "E"; the change
    // signal it sends writes the same value again, which Ecrire ignores.
    connect(EditCompteHT, &TEditCompte::Sortie, this, [this] {
        const QChar c = TypeCompte(Numero());
        const QString ht = EditCompteHT->text();
        if ((c == u'C' && EstCompteVenteEncaissement(ht)) || (c == u'F' && EstCompteAchatEncaissement(ht)))
            Ecrire("CPT_TYPE_TVA", QStringLiteral("E")), ComboTypeTVA->setCurrentIndex(1);
    });
    connect(choixHT, &QPushButton::clicked, this, [this] {
        // The accounts offered depend on the number: for the TTC roots both expense and income
        // accounts, for a customer the income ones (7, 4887), and otherwise the expense and fixed
        // asset ones (6, 20, 21, 4886). Collective accounts are left out in each case.
        const bool ttc = CompteDansListeRacines(Numero(), FRacines.TTC);
        const QString r = ttc ? QStringLiteral("(CPT_CODE LIKE '6%' OR CPT_CODE LIKE '7%' OR CPT_CODE LIKE '20%' OR CPT_CODE "
                                               "LIKE '21%' OR CPT_CODE LIKE '4886%' OR CPT_CODE LIKE '4887%')")
                          : TypeCompte(Numero()) == u'C'
                              ? QStringLiteral("(CPT_CODE LIKE '7%' OR CPT_CODE LIKE '4887%')")
                              : QStringLiteral("(CPT_CODE LIKE '6%' OR CPT_CODE LIKE '20%' OR CPT_CODE LIKE '21%' OR "
                                               "CPT_CODE LIKE '4886%')");
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_D_COMPTA"),
                                     QStringLiteral("SELECT CPT_CODE, CPT_LIB, TVA_CODE FROM COMPTE WHERE CPT_COL = FALSE AND ") + r,
                                     QStringLiteral("CPT_CODE"), choisi);
        // EditCompteHT isn't bound to a column, so setting its text doesn't touch the row. Editer
        // opens the row explicitly, and the text itself is picked up by ValiderCompte as
        // CompteRef.
        if (choisi) Editer(), EditCompteHT->setText(code);
    });

    GroupBoxCodeTVA = Poser(new QGroupBox(QStringLiteral("Code TVA"), P), "GroupBoxCodeTVA", QRect(240, 8, 224, 56));
    EditCodeTVA = Poser(new QLineEdit(GroupBoxCodeTVA), "EditCodeTVA", QRect(8, 22, 130, 24));
    EditCodeTVA->setMaxLength(16);
    EditCodeTVA->installEventFilter(this);
    // textEdited reports typing and not setText, so putting the text in upper case here doesn't
    // call the handler again.
    connect(EditCodeTVA, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) EditCodeTVA->setText(t.toUpper());
    });
    auto* choixTVA = Bouton(GroupBoxCodeTVA, QStringLiteral("..."), "BtnCodeTVA", QRect(142, 22, 28, 24));
    connect(choixTVA, &QPushButton::clicked, this, [this] { ChoisirCodeTVA(); });

    GroupBoxReferences = Poser(new QGroupBox(QStringLiteral("Références déclarations"), P), "GroupBoxReferences",
                                QRect(8, 72, 224, 88));
    LabelCA3 = Etiquette(GroupBoxReferences, QStringLiteral("CA3"), 8, 26, 40);
    ComboCA3 = Poser(new QComboBox(GroupBoxReferences), "ComboCA3", QRect(52, 22, 164, 24));
    LabelCA12 = Etiquette(GroupBoxReferences, QStringLiteral("CA12"), 8, 56, 40);
    ComboCA12 = Poser(new QComboBox(GroupBoxReferences), "ComboCA12", QRect(52, 52, 164, 24));
    // The lambdas need their own copies, made by the init captures, because they are called long
    // after the loop. An index of -1, sent when a combo is cleared, is ignored, while the blank
    // first entry carries an empty string that empties the column.
    for (auto [combo, champ] : {std::pair{ComboCA3, "CPT_CA3"}, std::pair{ComboCA12, "CPT_CA12"}})
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo = combo, champ = champ](int i) {
            if (!FChargement && i >= 0) Ecrire(champ, combo->itemData(i).toString());
        });

    GroupBoxTypeTVA = Poser(new QGroupBox(QStringLiteral("Type de TVA"), P), "GroupBoxTypeTVA", QRect(240, 72, 224, 56));
    Etiquette(GroupBoxTypeTVA, QStringLiteral("(D)ébit/(E)ncaissement"), 8, 26, 140);
    ComboTypeTVA = Poser(new QComboBox(GroupBoxTypeTVA), "ComboTypeTVA", QRect(150, 22, 60, 24));
    // The items go in before the signal is connected: adding the first one selects it and emits
    // the change, at a moment when no table has been given to the card yet.
    ComboTypeTVA->addItems({QStringLiteral("D"), QStringLiteral("E")});
    ComboTypeTVA->setToolTip(QStringLiteral("D pour TVA sur les débits E pour TVA sur les encaissements"));
    connect(ComboTypeTVA, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FChargement) Ecrire("CPT_TYPE_TVA", t);
    });

    CheckBoxAutoliquidation = Poser(new QCheckBox(QStringLiteral("Autoliquidation (intra-communautaire,...)"), P),
                                     "CheckBoxAutoliquidation", QRect(8, 170, 300, 22));
    connect(CheckBoxAutoliquidation, &QCheckBox::clicked, this, [this](bool c) {
        EcrireBooleen("CPT_INTRA_COMM", c);
        // Autoliquidation is one of the inputs of ColonneNonApplicable, so the groups shown on
        // this page may change as soon as the box does.
        AfficherPageTVA();
    });

    GroupBoxMasque = Poser(new QGroupBox(QStringLiteral("Masque de saisie associé"), P), "GroupBoxMasque", QRect(8, 200, 456, 56));
    EditMasque = Lecture(GroupBoxMasque, "EditMasque", QRect(8, 22, 300, 24));
    auto* choixMasque = Bouton(GroupBoxMasque, QStringLiteral("..."), "BtnMasque", QRect(312, 22, 28, 24));
    BtnAucunMasque = Bouton(GroupBoxMasque, QStringLiteral("Aucun"), "BtnAucunMasque", QRect(344, 22, 60, 24));
    connect(choixMasque, &QPushButton::clicked, this, [this] { ChoisirMasque(); });
    // Emptying the mask also disables this button, which is enabled again once AfficherPageTVA or
    // ChoisirMasque has put a text in the field.
    connect(BtnAucunMasque, &QPushButton::clicked, this, [this] {
        Ecrire("CPT_ECR_TYPE", QString());
        EditMasque->clear();
        BtnAucunMasque->setEnabled(false);
    });
}

void TFormModifCompte::ConstruirePageAnaBud(QWidget* P)
{
    GroupBoxAnalytique = Poser(new QGroupBox(QStringLiteral("Gestion analytique"), P), "GroupBoxAnalytique",
                                QRect(8, 8, 456, 84));
    CheckBoxAnalytique = Poser(new QCheckBox(QStringLiteral("Gestion analytique"), GroupBoxAnalytique), "CheckBoxAnalytique",
                                QRect(8, 22, 200, 22));
    Etiquette(GroupBoxAnalytique, QStringLiteral("Clé de répartition"), 8, 54, 110);
    EditCleRepartition = Lecture(GroupBoxAnalytique, "EditCleRepartition", QRect(120, 50, 120, 24));
    auto* choixCle = Bouton(GroupBoxAnalytique, QStringLiteral("..."), "BtnCleRepartition", QRect(244, 50, 28, 24));
    auto* aucuneCle = Bouton(GroupBoxAnalytique, QStringLiteral("&Aucune &clé"), "BtnAucuneCle", QRect(276, 50, 90, 24));
    connect(CheckBoxAnalytique, &QCheckBox::clicked, this, [this](bool c) { ChangerAnalytique(c); });
    connect(choixCle, &QPushButton::clicked, this, [this] {
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT CR_CODE, CR_LIB FROM CLE_REPARTITION"),
                                     QStringLiteral("CR_CODE"), choisi);
        if (choisi) Ecrire("CR_CODE", code), EditCleRepartition->setText(code);
    });
    connect(aucuneCle, &QPushButton::clicked, this, [this] { Ecrire("CR_CODE", QString()), EditCleRepartition->clear(); });

    GroupBoxBudget = Poser(new QGroupBox(QStringLiteral("Section budgétaire"), P), "GroupBoxBudget", QRect(8, 100, 456, 56));
    EditBudget = Lecture(GroupBoxBudget, "EditBudget", QRect(8, 22, 120, 24));
    auto* choixBudget = Bouton(GroupBoxBudget, QStringLiteral("..."), "BtnBudget", QRect(132, 22, 28, 24));
    auto* aucunBudget = Bouton(GroupBoxBudget, QStringLiteral("&Aucun &budget"), "BtnAucunBudget", QRect(164, 22, 100, 24));
    connect(choixBudget, &QPushButton::clicked, this, [this] {
        bool choisi = false;
        const QString code = Choisir(QStringLiteral("DB_D_COMPTA"),
                                     QStringLiteral("SELECT BS_CODE, BS_LIB, BR_CODE FROM BUDGET_SECTION"),
                                     QStringLiteral("BS_CODE"), choisi);
        if (choisi) Ecrire("BS_CODE", code), EditBudget->setText(code);
    });
    connect(aucunBudget, &QPushButton::clicked, this, [this] { Ecrire("BS_CODE", QString()), EditBudget->clear(); });
}

void TFormModifCompte::ConstruirePageRelance(QWidget* P)
{
    Etiquette(P, QStringLiteral("Prochain niveau de relances"), 8, 12, 180);
    ComboNiveauRelance = Poser(new QComboBox(P), "ComboNiveauRelance", QRect(190, 8, 120, 24));
    // Entry i stands for level i + 1: "1" to "9" are stored as 1 to 9, and "Sans relance", at
    // index 9, as 10. RafraichirFiche applies the reverse, so a new entry must be reflected in its
    // upper limit too.
    for (int i = 1; i <= 9; ++i) ComboNiveauRelance->addItem(QString::number(i));
    ComboNiveauRelance->addItem(QStringLiteral("Sans relance"));
    connect(ComboNiveauRelance, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!FChargement && i >= 0 && Champ("CPT_NIV_REL").toInt() != i + 1) Ecrire("CPT_NIV_REL", QString::number(i + 1));
    });
    Etiquette(P, QStringLiteral("Relances au dessus de "), 8, 44, 180);
    EditSeuilRelance = Poser(new TEditMonnaie(P), "EditSeuilRelance", QRect(190, 40, 120, 24));
    EditSeuilRelance->setMaxLength(15);
    connect(EditSeuilRelance, &QLineEdit::editingFinished, this, [this] {
        // The amount edit refuses a text that is no amount ("Attention: montant incorrect !") and
        // keeps the last good one, so nothing unread is ever stored as 0.
        EditSeuilRelance->Valider();
        Ecrire("CPT_SEUIL_REL", ZUBValSQL::Monnaie(EditSeuilRelance->Montant()));
    });
}

void TFormModifCompte::ConstruirePageQuantite(QWidget* P)
{
    GroupBoxQuantite = Poser(new QGroupBox(QStringLiteral("Gestion des quantités"), P), "RadioGroupQuantite",
                              QRect(8, 8, 160, 50));
    RadioQuantiteOui = Poser(new QRadioButton(QStringLiteral("Oui"), GroupBoxQuantite), "RadioQuantiteOui", QRect(8, 22, 60, 22));
    RadioQuantiteNon = Poser(new QRadioButton(QStringLiteral("Non"), GroupBoxQuantite), "RadioQuantiteNon", QRect(80, 22, 60, 22));
    BtnGestionUnites = Bouton(P, QStringLiteral("Gestion des unités..."), "BtnGestionUnites", QRect(190, 24, 150, 26));
    connect(BtnGestionUnites, &QPushButton::clicked, this, [this] { OuvrirGestionUnites(); });
    LabelIndication = Poser(new QLabel(P), "LabelIndication", QRect(8, 66, 456, 16));
    for (int g = 0; g < 2; ++g) {
        auto* grille = new QTableWidget(0, 3, P);
        grille->setObjectName(g == 0 ? QStringLiteral("GrilleUnites1") : QStringLiteral("GrilleUnites2"));
        grille->setGeometry(8 + g * 232, 88, 224, 300);
        grille->setHorizontalHeaderLabels({g == 0 ? QStringLiteral("Quantité") : QStringLiteral("Quantité 2"),
                                           QStringLiteral("Unité"), QStringLiteral("Libellé")});
        grille->verticalHeader()->hide();
        grille->setColumnWidth(0, 74);
        grille->setColumnWidth(1, 50);
        grille->horizontalHeader()->setStretchLastSection(true);
        grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grille->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The grids accept no typing: a unit is ticked or unticked by double-clicking its row, and
        // ClicUnite decides whether the tick is allowed.
        connect(grille, &QTableWidget::cellDoubleClicked, this, [this, g](int l, int) { ClicUnite(g, l); });
        GrilleUnites[g] = grille;
    }
    // Answering Non unticks the units in both grids but leaves them loaded, so going back to Oui
    // shows them unticked instead of reading the stored choice again. ModificationUnite makes the
    // save deal with the units even if no row was clicked.
    auto basculer = [this](bool Oui) {
        if (FChargement) return;
        Ecrire("CPT_QTE", Oui ? QStringLiteral("O") : QStringLiteral("N"));
        ModificationUnite = true;
        if (Oui && !FUnitesChargees) ChargerUnites();
        if (!Oui)
            for (QTableWidget* g : GrilleUnites)
                for (int l = 0; l < g->rowCount(); ++l)
                    if (auto* c = g->item(l, 0)) c->setText(QStringLiteral("N"));
        AfficherOngletQuantite();
    };
    connect(RadioQuantiteOui, &QRadioButton::clicked, this, [basculer] { basculer(true); });
    connect(RadioQuantiteNon, &QRadioButton::clicked, this, [basculer] { basculer(false); });
}

void TFormModifCompte::ConstruirePagePoste(QWidget* P)
{
    Etiquette(P, QStringLiteral("Libellé simplifié"), 8, 12, 120);
    DBEditPosteLib = Poser(new TDBEdit(P), "DBEditPosteLib", QRect(130, 8, 334, 24));
    DBEditPosteLib->DataField = QStringLiteral("CPT_POSTE_LIB");
    DBEditPosteLib->setMaxLength(50);
    Etiquette(P, QStringLiteral("Note explicative"), 8, 44, 120);
    // The note isn't a column of the account: ValiderCompte compares it with the note kept in
    // FOrigine and writes it to NOTES_COMPTE.
    MemoNotePoste = Poser(new QPlainTextEdit(P), "MemoNotePoste", QRect(8, 62, 456, 200));
}

void TFormModifCompte::ConstruirePageChampsLibres(QWidget* P)
{
    auto* groupe = Poser(new QGroupBox(QStringLiteral("Compte concerné"), P), "RadioGroupChampsLibres", QRect(8, 8, 160, 50));
    RadioChampsOui = Poser(new QRadioButton(QStringLiteral("Oui"), groupe), "RadioChampsOui", QRect(8, 22, 60, 22));
    RadioChampsNon = Poser(new QRadioButton(QStringLiteral("Non"), groupe), "RadioChampsNon", QRect(80, 22, 60, 22));
    connect(RadioChampsOui, &QRadioButton::clicked, this, [this] { ChangerChampsLibres(true); });
    connect(RadioChampsNon, &QRadioButton::clicked, this, [this] { ChangerChampsLibres(false); });
    for (int c = 0; c < 2; ++c) {
        CheckBoxChampLibre[c] = Poser(new QCheckBox(QStringLiteral("Champ libre %1").arg(c + 1), P),
                                       c == 0 ? "CheckBoxChampLibre1" : "CheckBoxChampLibre2", QRect(8, 70 + c * 50, 200, 22));
        LabelNature[c] = Poser(new QLabel(P), c == 0 ? "LabelNature1" : "LabelNature2", QRect(28, 92 + c * 50, 300, 16));
        connect(CheckBoxChampLibre[c], &QCheckBox::clicked, this, [this, c](bool Coche) {
            // When CPT_ACT is "O", switching a field off means losing its entries, so it has to be
            // confirmed. Agreeing only sets SupprimerChampsLibres, which goes to EnregistrerCompte
            // with the save; declining checks the box again, without a new clicked signal.
            if (!Coche && Champ("CPT_ACT") == QLatin1String("O")) {
                const QString n = QString::number(c + 1);
                if (ZubMessageDlg::Afficher(
                        QStringLiteral("ATTENTION ! Vous allez désactiver la gestion du champ libre %1 pour ce compte. \r\n"
                                       "Cette opération va entraîner la suppression toute la saisie dans le champ libre %1 "
                                       "sur ce compte.\r\nVoulez-vous continuer ?")
                            .arg(n),
                        mtConfirmation, {mbYes, mbNo})
                    == mrYes)
                    SupprimerChampsLibres = true;
                else
                    CheckBoxChampLibre[c]->setChecked(true);
            }
            // Both columns are written from the boxes as they stand after a possible refusal. With
            // neither field left, the account no longer uses free fields and the radio button
            // follows.
            EcrireBooleen("CPT_CH_LIBRE1", CheckBoxChampLibre[0]->isChecked());
            EcrireBooleen("CPT_CH_LIBRE2", CheckBoxChampLibre[1]->isChecked());
            if (!CheckBoxChampLibre[0]->isChecked() && !CheckBoxChampLibre[1]->isChecked()) {
                FChargement = true;
                RadioChampsNon->setChecked(true);
                FChargement = false;
            }
        });
    }
}

void TFormModifCompte::ConstruirePageImmo(QWidget* P)
{
    FrameImmo = new TFrameParamCompteImmo(P);
    FrameImmo->setObjectName(QStringLiteral("FrameParamCompteImmo"));
    FrameImmo->move(0, 0);
    PlacerFrame(*FrameImmo);
}

// ---------------------------------------------------------------- the row

void TFormModifCompte::SetTableCOMPTE(TZUBTable* Table)
{
    FTable = Table;
    FSource = std::make_unique<TDataSource>(Table);
    for (TDBEdit* e : {DBEditCPT_LIB, DBEditRegroupement, DBEditPosteLib}) e->DataSource = FSource.get();
    DBEditPosteLib->setEnabled(Table && Table->FindField(QStringLiteral("CPT_POSTE_LIB")));
    // The foreign labels exist only in some charts: bound and shown when the table has them.
    const bool langues = Table && Table->FindField(QStringLiteral("CPT_LIB1"));
    for (TDBEdit* e : DBEditLangue) e->DataSource = langues ? FSource.get() : nullptr;
    findChild<QGroupBox*>(QStringLiteral("GroupBoxLangues"))->setVisible(langues);
}

// Allows the number of an existing account to be changed. showEvent settles the field again, since
// the number of a new account is open to typing whatever this setting.
void TFormModifCompte::SetModifNum(bool Valeur)
{
    FModifNum = Valeur;
    EditCptCode->setEnabled(Valeur);
}

// Reads a column of the row being edited, trimmed; no table, or a table without the column, gives
// an empty string. Callers can thus test optional columns without probing for them first.
QString TFormModifCompte::Champ(const char* Nom) const
{
    const TField* f = FTable ? FTable->FindField(QString::fromLatin1(Nom)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

bool TFormModifCompte::ChampBooleen(const char* Nom) const
{
    const TField* f = FTable ? FTable->FindField(QString::fromLatin1(Nom)) : nullptr;
    return f && f->AsBoolean();
}

void TFormModifCompte::Editer()
{
    // A row already being edited or inserted is left as it is; opening it again is needed from the
    // browse state alone.
    if (FTable->State() == dsBrowse) ZUBBdd::EditerEnreg(*FTable);
}

void TFormModifCompte::Ecrire(const char* Nom, const QString& Valeur)
{
    TField* f = FTable->FindField(QString::fromLatin1(Nom));
    // A value equal to the stored one stops here, so that looking through an account or leaving a
    // field untouched doesn't put the row in edit. A column missing from the table is ignored
    // without a message.
    if (!f || f->AsString() == Valeur) return;
    Editer();
    f->SetAsString(Valeur);
}

void TFormModifCompte::EcrireBooleen(const char* Nom, bool Valeur)
{
    TField* f = FTable->FindField(QString::fromLatin1(Nom));
    // A null isn't treated as false: writing false over it goes through, which leaves an explicit
    // value in the column.
    if (!f || (!f->IsNull() && f->AsBoolean() == Valeur)) return;
    Editer();
    f->SetAsBoolean(Valeur);
}

// The number on screen, as opposed to Champ("CPT_CODE"), which is the one in the row. The two
// differ while an existing account is being renumbered, so the choice between them matters in each
// method.
QString TFormModifCompte::Numero() const
{
    return EditCptCode->text().trimmed();
}

QString TFormModifCompte::NumeroSaisi() const
{
    return Numero();
}

bool TFormModifCompte::Nouveau() const
{
    return FNouveau;
}

// ---------------------------------------------------------------- show and refresh

void TFormModifCompte::showEvent(QShowEvent* Evenement)
{
    TFicheBDD::showEvent(Evenement);
    // Clearing and filling the CA3 and CA12 combos sends index changes. Without the flag, adding
    // the blank first entry would write an empty string over the stored reference.
    FChargement = true;
    FNouveau = FTable->State() == dsInsert;
    FaireMajCptHtAuto = false;
    FRacines = LireRacinesTVACompte();
    SupprimerChampsLibres = false;
    CodeCptEntre.clear();
    GroupBoxDevise->setVisible(DossierMultiDevise());
    EditCptCode->setEnabled(FModifNum || FNouveau);
    EditCptCode->SetRechercheInc(!FNouveau);
    EditCptCode->setText(Champ("CPT_CODE"));
    ComboCA3->clear();
    ComboCA3->addItem(QString(), QString());
    for (const TChampCA3CA12& c : ChampsCA3()) ComboCA3->addItem(c.Code, c.Code);
    ComboCA12->clear();
    ComboCA12->addItem(QString(), QString());
    for (const TChampCA3CA12& c : ChampsCA12()) ComboCA12->addItem(c.Code, c.Code);
    FChargement = false;
    const QString n = Numero();
    if (FNouveau) {
        // The caller may waive the right to create accounts; otherwise it is checked for the
        // number proposed. The answer feeds AutoriserBtnOk, and SortieNumero asks again when the
        // number has been typed.
        AutoriserCompte = AutoriserCreationSansFct || DroitCreationCompte(n);
        setWindowTitle(QStringLiteral("Création de compte"));
        for (QPushButton* b : Navigateur) b->setVisible(false);
        Ecrire("CPT_LETTRABLE", QString(LettrableParDefaut(n)));
        CptHtAuto = true;
        if (TVASurEncaissementParDefaut(n)) Ecrire("CPT_TYPE_TVA", QStringLiteral("E"));
        // A label is suggested for a general account alone, and never over a label the caller has
        // already put in the row.
        if (!n.isEmpty() && Champ("CPT_LIB").isEmpty() && TypeCompte(n) == u'G')
            Ecrire("CPT_LIB", LibelleRacineReference(n));
        if (!n.isEmpty() && AnalytiqueActive() && CompteEligibleAnalytique(n)) Ecrire("CPT_ANA", QStringLiteral("O"));
    } else {
        setWindowTitle(QStringLiteral("Modification du compte n° ") + Champ("CPT_CODE"));
        for (QPushButton* b : Navigateur) b->setVisible(true);
        // The multi-account mode is read from the base by its own query. Unless exactly one record
        // answers, the automatic mode is assumed.
        auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                      QStringLiteral("SELECT CPT_HT_AUTO FROM COMPTE WHERE CPT_CODE = %1")
                                          .arg(ZUBValSQLJet::Texte(Champ("CPT_CODE"))),
                                      true);
        CptHtAuto = r->RecordCount() == 1 ? r->Fields(0).AsBoolean() : true;
    }
    RafraichirFiche(false);
    BtnMultiHT->setVisible(GestionMultiHT());
    RadicalOrigine = Champ("CPT_ASSIMILE");
    // Must follow RafraichirFiche: ActiverOnglet falls back to the first tab when the one asked
    // for is hidden.
    ActiverOnglet(TypePageControlActive);
    if (EditCptCode->isEnabled() && n.isEmpty()) EditCptCode->setFocus();
    else DBEditCPT_LIB->setFocus();
    AutoriserBtnOk();
    // The signal is queued so that it reaches its listeners from the event loop, after this
    // handler has returned and the card is on screen. TModifCompte uses it to run SurAffichage.
    QMetaObject::invokeMethod(this, [this] { emit Affichee(); }, Qt::QueuedConnection);
}

// Copies the row to the controls, then lets each page decide what it shows. Complet is false when
// another row, or a row just saved, becomes the reference: the units are read again and
// CompteOrigine takes the number. It is true after a change within the same row, such as a new
// number, where the original number and the unit changes must survive.
void TFormModifCompte::RafraichirFiche(bool Complet)
{
    // Setting the radio buttons and combos sends the signals whose handlers write to the row. The
    // flag keeps this copy from opening the row for editing or storing defaults shown for empty
    // columns.
    FChargement = true;
    const QString n = Numero();
    FOrigine = TEnregDetailOrigineCompte::Lire(*FTable, MemoNotePoste->toPlainText());
    if (!Complet) FUnitesChargees = false;
    EditCompteHT->setText(Champ("CPT_COMPTE_REF"));
    EditCodeTVA->setText(Champ("TVA_CODE"));
    const int niveau = Champ("CPT_NIV_REL").toInt();
    // Level n is shown at index n - 1. A stored 3 gives index 2, 10 gives 9 ("Sans relance"), a
    // larger value is brought down to 9, and an empty or zero level shows the first entry without
    // writing it.
    ComboNiveauRelance->setCurrentIndex(niveau > 0 ? qMin(niveau, 10) - 1 : 0);
    const TField* seuil = FTable ? FTable->FindField(QStringLiteral("CPT_SEUIL_REL")) : nullptr;
    EditSeuilRelance->SetMontant(seuil ? seuil->AsCurrency() : Currency());
    for (TDBEdit* e : {DBEditCPT_LIB, DBEditRegroupement, DBEditPosteLib, DBEditLangue[0], DBEditLangue[1]}) e->Rafraichir();
    const QString centr = Champ("CPT_JNL_CENTR");
    for (int i = 0; i < 6; ++i) RadioJnlCentr[i]->setChecked(centr == QLatin1String(Centralisations[i]));
    RadioLettrableOui->setChecked(Champ("CPT_LETTRABLE") == QLatin1String("O"));
    RadioLettrableNon->setChecked(Champ("CPT_LETTRABLE") != QLatin1String("O"));
    EditCollectif->setText(Champ("CPT_CPT_COL"));
    AfficherEcheancier();
    EditDevise->setText(Champ("CPT_MON"));
    EditCleRepartition->setText(Champ("CR_CODE"));
    EditBudget->setText(Champ("BS_CODE"));
    CheckBoxInterditSaisie->setChecked(ChampBooleen("CPT_INTERDIT_SAISIE"));
    CheckBoxDAS2->setChecked(ChampBooleen("CPT_DAS2"));
    CheckBoxAutoliquidation->setChecked(ChampBooleen("CPT_INTRA_COMM"));
    ComboTypeTVA->setCurrentIndex(Champ("CPT_TYPE_TVA") == QLatin1String("E") ? 1 : 0);
    // findData gives -1 for a reference that is no longer in the list, and the blank first entry
    // is then shown.
    ComboCA3->setCurrentIndex(qMax(0, ComboCA3->findData(Champ("CPT_CA3"))));
    ComboCA12->setCurrentIndex(qMax(0, ComboCA12->findData(Champ("CPT_CA12"))));
    FChargement = false;

    AfficherOngletImmo();
    AfficherPageAnaBud();
    AfficherOngletRelance();
    AfficherPageTVA();
    AfficherOngletQuantite();
    const bool general = !n.isEmpty() && TypeCompte(n) == u'G';
    LabelRadical->setVisible(general);
    EditRadical->setVisible(general);
    EditRadical->setText(general ? Champ("CPT_ASSIMILE") : QString());
    AfficherOngletChampsLibres();
    // Schedules concern third-party accounts and the general accounts beginning with 401 or 411,
    // provided the dossier manages due dates. SortieNumero relies on this visibility to drop a
    // plan that no longer applies.
    GroupBoxEcheancier->setVisible((TypeCompte(n) != u'G' || CommencePar(n, {"401", "411"})) && GestionEcheances());
    QString libelle;
    const QString reg = Champ("CPT_REGROUP_EC");
    if (!reg.isEmpty()) {
        auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                      QStringLiteral("SELECT REG_LIBELLE FROM REGROUPEMENT WHERE REG_CODE = %1").arg(ZUBValSQLJet::Texte(reg)),
                                      true);
        if (!r->IsEmpty()) libelle = r->Fields(0).AsString();
    }
    LabelRegroupement->setText(libelle);
    if (!Complet) {
        ModificationUnite = false;
        // CompteOrigine keeps the number the account had when it was loaded. ValiderCompte passes
        // it beside the number on screen, which is how the save can tell a renumbering.
        CompteOrigine = n;
    }
    if (ModuleCommun().ModeAccesClient()) AfficherOnglet(TPageCompte::Poste, false);
    else AfficherOngletPoste();
    const bool das2 = CommencePar(n, {"61", "62", "604", "7069"}) && ParametreVrai(QStringLiteral("PARAMETRE_COMPTA"), "PAR_DEPENSES_RECETTES");
    CheckBoxDAS2->setVisible(das2);
    ImageAideDAS2->setVisible(das2);
    // Called once CheckBoxDAS2 has been shown or hidden, because the place of the detail box
    // depends on it.
    AfficherLettrable();
    const bool stock = CommencePar(n, {"31", "32", "33", "34", "35", "36", "37", "38"});
    BtnAffectationStock->setVisible(stock);
    LabelIndication->setText(stock ? QStringLiteral("Sélectionnez une seule unité par quantité")
                                   : QStringLiteral("Pour un usage restrictif sélectionnez des unités."));
}

// Shows the plan's code with its label read from the PLAN_ECHEANCIER table. A code without a
// matching plan stays visible with an empty label.
void TFormModifCompte::AfficherEcheancier()
{
    const QString code = Champ("CPT_PEC_CODE");
    EditEcheancier->setText(code);
    QString libelle;
    if (!code.isEmpty()) {
        auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                      QStringLiteral("SELECT PEC_LIB FROM PLAN_ECHEANCIER WHERE PEC_CODE = %1").arg(ZUBValSQLJet::Texte(code)),
                                      true);
        if (!r->IsEmpty()) libelle = r->Fields(0).AsString();
    }
    LabelEcheancier->setText(libelle);
}

void TFormModifCompte::AfficherLettrable()
{
    const QString code = Champ("CPT_CODE");
    // The option on carried-forward detail is offered for accounts that can be matched, except
    // those whose stored code begins with 6, 7, F or C. A new account without a code in the row
    // doesn't have it yet.
    const bool visible = RadioLettrableOui->isChecked() && !code.isEmpty() && !CommencePar(code, {"6", "7", "F", "C"});
    CheckBoxNonRAN->setVisible(visible);
    CheckBoxNonRAN->move(CheckBoxDAS2->isVisible() ? 321 : CheckBoxDAS2->x(), CheckBoxDAS2->y());
    const QSignalBlocker bloque(CheckBoxNonRAN);
    CheckBoxNonRAN->setChecked(ChampBooleen("CPT_LET_NON_RAN"));
}

void TFormModifCompte::AfficherOnglet(TPageCompte Page, bool Visible)
{
    FPages->setTabVisible(static_cast<int>(Page), Visible);
}

bool TFormModifCompte::OngletVisible(TPageCompte Page) const
{
    return FPages->isTabVisible(static_cast<int>(Page));
}

void TFormModifCompte::ActiverOnglet(TPageCompte Page)
{
    // A hidden tab must not become the current one, so the first page takes its place.
    if (OngletVisible(Page)) FPages->setCurrentIndex(static_cast<int>(Page));
    else FPages->setCurrentIndex(0);
}

void TFormModifCompte::AfficherPageTVA()
{
    const QString n = Numero();
    // The VAT page suits third parties, accounts that TypeTVACompte gives a VAT type, the
    // dossier's TTC roots, customer and supplier advances, and the 4886 and 4887 accounts. For
    // another number the tab is hidden and its groups are left as they were.
    const bool visible = !n.isEmpty()
                      && (EstCompteTiers(n) || TypeTVACompte(n, true) != 0 || CompteDansListeRacines(n, FRacines.TTC)
                          || EstCompteAcompteClient(n) || EstCompte4886Ou4887(n) || EstCompteAcompteFournisseur(n));
    AfficherOnglet(TPageCompte::TVA, visible);
    if (!visible) return;
    const bool intra = ChampBooleen("CPT_INTRA_COMM");
    // ColonneNonApplicable holds the rules by column number: here 2 governs the excl.-VAT account,
    // 4 the VAT code, 5 autoliquidation, 7 CA3 and 8 CA12. ValiderCompte asks about columns 2 and
    // 4 again for the save, so screen and save follow the same rules.
    auto applicable = [&](int Colonne) { return !ColonneNonApplicable(Colonne, n, intra, FRacines); };
    GroupBoxCompteHT->setVisible(applicable(2));
    if (applicable(2)) AfficherIndicationMultiHT();
    GroupBoxCodeTVA->setVisible(applicable(4));
    LabelCA3->setVisible(applicable(7));
    ComboCA3->setVisible(applicable(7));
    LabelCA12->setVisible(applicable(8));
    ComboCA12->setVisible(applicable(8));
    GroupBoxReferences->setVisible(applicable(7) || applicable(8));
    CheckBoxAutoliquidation->setVisible(applicable(5));
    GroupBoxCodeTVA->move(!GroupBoxCompteHT->isVisible() ? 8 : 240, GroupBoxCodeTVA->y());
    GroupBoxTypeTVA->move(GroupBoxReferences->isVisible() ? 240 : 8, GroupBoxTypeTVA->y());
    const bool masque = FTable->FindField(QStringLiteral("CPT_ECR_TYPE")) && EstCompteTiers(n);
    GroupBoxMasque->setVisible(masque);
    if (masque) {
        const QString code = Champ("CPT_ECR_TYPE");
        QString libelle;
        if (!code.isEmpty()) {
            auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                          QStringLiteral("SELECT ET_LIB FROM ECRITURE_TYPE WHERE ET_CODE = %1").arg(ZUBValSQLJet::Texte(code)),
                                          true);
            // A stored mask that no longer exists is announced in the field instead of showing
            // blank. As the text isn't empty, BtnAucunMasque is enabled and the dead code can be
            // removed.
            libelle = r->IsEmpty() ? QStringLiteral("!!! Code écriture type inexistant: %1 !!!").arg(code) : r->Fields(0).AsString();
        }
        EditMasque->setText(libelle);
        BtnAucunMasque->setEnabled(!libelle.isEmpty());
    }
}

void TFormModifCompte::AfficherPageAnaBud()
{
    // For an existing account eligibility is judged on the stored code, and for a new one on the
    // number being typed.
    const QString n = FNouveau ? Numero() : Champ("CPT_CODE");
    const bool analytique = AnalytiqueActive();
    const bool eligible = !n.isEmpty() && CompteEligibleAnalytique(n);
    GroupBoxAnalytique->setVisible(analytique && eligible);
    // Remembers that the row was analytic when it was shown. ChangerAnalytique needs this to ask
    // for confirmation, and ValiderCompte to request the deletion of the analytic entries.
    FCompteAnalytique = eligible && Champ("CPT_ANA") == QLatin1String("O");
    CheckBoxAnalytique->setChecked(Champ("CPT_ANA") == QLatin1String("O"));
    EditCleRepartition->setEnabled(CheckBoxAnalytique->isChecked());
    const QString num = Numero();
    // The budget group needs a budget, the collaborator's right to the CBGT function and an
    // expense or income account. The test for an empty number comes before num[0], which would
    // otherwise read past the end of the string.
    const bool budget = ExisteBudget() && FonctionAutorisee(CodeCollaborateur(), QStringLiteral("CBGT"), CodeDossier())
                     && !num.isEmpty() && (num[0] == u'6' || num[0] == u'7');
    GroupBoxBudget->setVisible(budget);
    // The tab serves two independent groups and stays visible as long as one of them has something
    // to show.
    AfficherOnglet(TPageCompte::AnaBud, budget || (analytique && eligible));
}

// Reminders exist for customer accounts alone, and only in a dossier whose accounting parameters
// switch them on.
void TFormModifCompte::AfficherOngletRelance()
{
    const QString n = Numero();
    AfficherOnglet(TPageCompte::RelanceClient, !n.isEmpty() && ParametreVrai(QStringLiteral("PARAMETRE_COMPTA"), "PAR_REL_DOSSIER")
                                                   && TypeCompte(n) == u'C');
}

void TFormModifCompte::AfficherOngletQuantite()
{
    const QString n = Numero();
    // A first character from 1 to 9 keeps the tab for general accounts: "601000" has quantities,
    // while a code starting with C or F doesn't.
    const bool visible = !n.isEmpty() && GestionQuantites() && n[0] >= u'1' && n[0] <= u'9';
    AfficherOnglet(TPageCompte::Quantite, visible);
    if (!visible) return;
    const bool oui = Champ("CPT_QTE") == QLatin1String("O");
    FChargement = true;
    RadioQuantiteOui->setChecked(oui);
    RadioQuantiteNon->setChecked(!oui);
    FChargement = false;
    // The units are read the first time they are needed. FUnitesChargees then protects the ticks
    // made on screen, since a second reading would replace them with the stored ones.
    if (oui && !FUnitesChargees) ChargerUnites();
    BtnGestionUnites->setVisible(oui);
    LabelIndication->setVisible(oui);
    for (QTableWidget* g : GrilleUnites) g->setVisible(oui);
}

// Fills both grids with the full list of units and marks with "Y" those tied to the stored account
// code. Ticks not yet saved are lost, so callers test FUnitesChargees first or, like
// OuvrirGestionUnites, put ticks back afterwards.
void TFormModifCompte::ChargerUnites()
{
    QStringList choix[2];
    auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                  QStringLiteral("SELECT UN_CODE, UC_NUM_QTE FROM UNITE_COMPTE WHERE CPT_CODE = %1")
                                      .arg(ZUBValSQLJet::Texte(Champ("CPT_CODE"))),
                                  true);
    // UC_NUM_QTE says which quantity a unit belongs to: 1 goes to the first grid and another value
    // to the second. A record ("KG", 2) therefore ticks KG in GrilleUnites2.
    for (r->First(); !r->Eof(); r->Next())
        choix[r->Fields(1).AsInteger() == 1 ? 0 : 1] << r->Fields(0).AsString().trimmed();
    auto unites = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                       QStringLiteral("SELECT UN_CODE, UN_LIB FROM UNITE ORDER BY UN_CODE"), true);
    for (int g = 0; g < 2; ++g) {
        QTableWidget* grille = GrilleUnites[g];
        grille->setRowCount(0);
        // With no unit defined, the first grid gets a single line of text whose first two cells
        // don't exist. This is why the loops over the grids check the cells before reading them.
        if (unites->IsEmpty()) {
            if (g == 0) {
                grille->setRowCount(1);
                grille->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Aucune unité disponible.")));
            }
            continue;
        }
        for (unites->First(); !unites->Eof(); unites->Next()) {
            const int l = grille->rowCount();
            grille->insertRow(l);
            const QString code = unites->Fields(0).AsString().trimmed();
            grille->setItem(l, 0, new QTableWidgetItem(choix[g].contains(code) ? QStringLiteral("Y") : QStringLiteral("N")));
            grille->setItem(l, 1, new QTableWidgetItem(code));
            grille->setItem(l, 2, new QTableWidgetItem(unites->Fields(1).AsString()));
        }
    }
    FUnitesChargees = true;
}

// Flips the tick of one unit. Removing a tick is accepted at once; adding one must pass two rules:
// the unit isn't already ticked for the other quantity, and a stock account has at most one unit
// per quantity. A refusal leaves the grid as it was.
void TFormModifCompte::ClicUnite(int G, int Ligne)
{
    QTableWidget* grille = GrilleUnites[G];
    QTableWidgetItem* coche = grille->item(Ligne, 0);
    QTableWidgetItem* code = grille->item(Ligne, 1);
    // The "Aucune unité disponible." line has neither a tick nor a code, so a double-click on it
    // does nothing.
    if (!coche || !code) return;
    ModificationUnite = true;
    if (coche->text() == QLatin1String("Y")) {
        coche->setText(QStringLiteral("N"));
        return;
    }
    QTableWidget* autre = GrilleUnites[1 - G];
    for (int l = 0; l < autre->rowCount(); ++l)
        if (autre->item(l, 1) && autre->item(l, 1)->text() == code->text() && autre->item(l, 0)->text() == QLatin1String("Y")) {
            ZubMessageDlg::Afficher(QStringLiteral("Impossible de sélectionner la même unité pour les deux quantités !"), mtWarning,
                                    {mbOK});
            return;
        }
    // Accounts beginning with 31 to 38 may have one unit in each grid. With KG ticked in the
    // first, L is refused there until KG is unticked, but can still be ticked in the second.
    if (CommencePar(Numero(), {"31", "32", "33", "34", "35", "36", "37", "38"}))
        for (int l = 0; l < grille->rowCount(); ++l)
            if (l != Ligne && grille->item(l, 0)->text() == QLatin1String("Y")) {
                ZubMessageDlg::Afficher(QStringLiteral("Pour les comptes stock, il n'est possible de sélectionner aucune ou "
                                                       "qu'une seule unité par quantité."),
                                        mtWarning, {mbOK});
                return;
            }
    coche->setText(QStringLiteral("Y"));
}

void TFormModifCompte::AfficherOngletPoste()
{
    const QString n = Numero();
    // The cheap conditions come first: the chart has the column, the account is a general one and
    // entry isn't forbidden. The && in the call below then spares the category query when one of
    // them fails.
    bool visible = FTable->FindField(QStringLiteral("CPT_POSTE_LIB")) && !n.isEmpty() && TypeCompte(n) == u'G'
                && !CheckBoxInterditSaisie->isChecked();
    AfficherOnglet(TPageCompte::Poste, visible && CompteDansCategorieReference(n));
}

// Tells whether N begins with one of the roots in the categories of the dossier's reference plan.
// A CAT_RACINES of "60;61,62" is split into 60, 61 and 62, so "613200" belongs to it through 61.
// An empty item between two separators is skipped, as it would match any number.
bool TFormModifCompte::CompteDansCategorieReference(const QString& N)
{
    // Quotes inside the plan's code are doubled, because the code is placed in the statement as a
    // text literal.
    const QString plan = u'\'' + CodePlanReference().replace(u'\'', QStringLiteral("''")) + u'\'';
    auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                  QStringLiteral("SELECT CAT_RACINES FROM CATEGORIE WHERE PR_CODE = ") + plan, true);
    // The delivered categories separate their roots by commas, older ones by ";".
    for (r->First(); !r->Eof(); r->Next())
        for (const QString& racine : r->Fields(0).AsString().replace(u';', u',').split(u',', Qt::SkipEmptyParts))
            if (!racine.trimmed().isEmpty() && racine.trimmed().size() <= N.size() && N.startsWith(racine.trimmed()))
                return true;
    return false;
}

void TFormModifCompte::OuvrirGestionUnites()
{
    // The first grid's ticks are noted by unit code and not by row, because ChargerUnites rebuilds
    // the grids and the units may have changed in the meantime. A unit deleted in the window finds
    // no row again and drops out.
    QStringList cochees;
    for (int l = 0; l < GrilleUnites[0]->rowCount(); ++l)
        if (GrilleUnites[0]->item(l, 0) && GrilleUnites[0]->item(l, 0)->text() == QLatin1String("Y"))
            cochees << GrilleUnites[0]->item(l, 1)->text();
    TFormUnite fenetre(this);
    fenetre.Preparer();
    fenetre.exec();
    ChargerUnites();
    for (int l = 0; l < GrilleUnites[0]->rowCount(); ++l)
        if (GrilleUnites[0]->item(l, 0) && GrilleUnites[0]->item(l, 1))
            GrilleUnites[0]->item(l, 0)->setText(cochees.contains(GrilleUnites[0]->item(l, 1)->text()) ? QStringLiteral("Y")
                                                                                                         : QStringLiteral("N"));
}

void TFormModifCompte::AfficherIndicationMultiHT()
{
    // Counts the account's counterparts and shows the result on the "+" button without opening the
    // window: bold as soon as there is one, with the number in the tooltip.
    auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                  QStringLiteral("SELECT COUNT(ACH_CPT_CODE) AS NB_CPT FROM AUTRE_COMPTE_HT WHERE CPT_CODE = %1")
                                      .arg(ZUBValSQLJet::Texte(Champ("CPT_CODE"))),
                                  true);
    const int n = r->IsEmpty() ? 0 : r->Fields(0).AsInteger();
    QFont police = BtnMultiHT->font();
    police.setBold(n > 0);
    BtnMultiHT->setFont(police);
    BtnMultiHT->setToolTip(n <= 0   ? QStringLiteral("Multi hors-taxe pour la saisie comptable (aucun compte)")
                           : n == 1 ? QStringLiteral("Multi hors-taxe pour la saisie comptable (1 compte)")
                                    : QStringLiteral("Multi hors-taxe pour la saisie comptable (%1 comptes)").arg(n));
}

void TFormModifCompte::OuvrirMultiHT()
{
    // The account is saved first: its counterparts hang on its number.
    if (ValiderCompte() != 1) return;
    // Once saved, the account counts as an existing one. The refresh that follows takes its number
    // as the new CompteOrigine, so a later save starts from what has just been stored.
    FNouveau = false;
    RafraichirFiche(false);
    TFormAutreCompteHT fenetre(this);
    fenetre.AfficherFeuille(Champ("CPT_CODE"), Champ("CPT_LIB"), CptHtAuto);
    AfficherIndicationMultiHT();
    // The counterparts window doesn't hand its mode to the table: the choice is kept here, and the
    // flag makes the next ValiderCompte pass it on. Without a visit to that window the stored mode
    // isn't part of the save.
    FaireMajCptHtAuto = true;
    CptHtAuto = fenetre.CptHtAuto();
}

bool TFormModifCompte::ChampLibreApplicable(bool Champ1) const
{
    // The parameter lists the kinds of account the field applies to, by letter: C for expenses, P
    // for income, B for the balance sheet. "CB" thus accepts an expense or balance sheet account
    // and refuses an income one.
    const QString types = Parametre(QStringLiteral("PARAMETRE_SAISIE"), Champ1 ? "PS_CHAMP_LIBRE1_TYPE_CPT" : "PS_CHAMP_LIBRE2_TYPE_CPT");
    const QString n = Numero();
    return (types.contains(u'C') && EstCompteCharge(n)) || (types.contains(u'P') && EstCompteProduit(n))
        || (types.contains(u'B') && EstCompteBilan(n));
}

void TFormModifCompte::AfficherOngletChampsLibres()
{
    const bool gestion1 = ParametreVrai(QStringLiteral("PARAMETRE_SAISIE"), "PS_CHAMP_LIBRE1_GESTION");
    const bool un = ChampLibreApplicable(true), deux = ChampLibreApplicable(false);
    // The tab depends on the first field being managed in the dossier and on at least one of the
    // fields suiting this account.
    const bool visible = !Numero().isEmpty() && gestion1 && (un || deux);
    AfficherOnglet(TPageCompte::ChampLibre, visible);
    if (!visible) return;
    FChargement = true;
    CheckBoxChampLibre[0]->setEnabled(un);
    CheckBoxChampLibre[1]->setEnabled(deux);
    const bool gestion2 = ParametreVrai(QStringLiteral("PARAMETRE_SAISIE"), "PS_CHAMP_LIBRE2_GESTION");
    // The second field must be managed and must suit the account before its box can be used.
    // ChangerChampsLibres reads isEnabled as the sign that a field applies, so this state also
    // decides which columns it writes.
    CheckBoxChampLibre[1]->setEnabled(gestion2 && deux);
    CheckBoxChampLibre[1]->setVisible(gestion2);
    LabelNature[1]->setVisible(gestion2);
    for (int c = 0; c < 2; ++c) {
        const QString nature = Parametre(QStringLiteral("PARAMETRE_SAISIE"), c == 0 ? "PS_CHAMP_LIBRE1_NATURE" : "PS_CHAMP_LIBRE2_NATURE");
        LabelNature[c]->setText(nature == QLatin1String("M") ? QStringLiteral("Nature du champ : Montant")
                                                             : QStringLiteral("Nature du champ : Texte"));
    }
    const QSignalBlocker b1(CheckBoxChampLibre[0]), b2(CheckBoxChampLibre[1]);
    CheckBoxChampLibre[0]->setChecked(ChampBooleen("CPT_CH_LIBRE1"));
    CheckBoxChampLibre[1]->setChecked(ChampBooleen("CPT_CH_LIBRE2"));
    const bool oui = ChampBooleen("CPT_CH_LIBRE1") || ChampBooleen("CPT_CH_LIBRE2");
    RadioChampsOui->setChecked(oui);
    RadioChampsNon->setChecked(!oui);
    FChargement = false;
}

// Oui turns on the fields that suit the account. Non turns them off, after a confirmation when
// CPT_ACT is "O", since the entries made in those fields will then be deleted with the save. A
// refusal puts the radio button back and leaves the columns alone.
void TFormModifCompte::ChangerChampsLibres(bool Oui)
{
    if (FChargement) return;
    const char* colonnes[] = {"CPT_CH_LIBRE1", "CPT_CH_LIBRE2"};
    if (Oui) {
        for (int c = 0; c < 2; ++c)
            if (CheckBoxChampLibre[c]->isEnabled()) EcrireBooleen(colonnes[c], true);
        SupprimerChampsLibres = false;
    } else if (Champ("CPT_ACT") != QLatin1String("O")) {
        for (int c = 0; c < 2; ++c)
            if (CheckBoxChampLibre[c]->isEnabled()) EcrireBooleen(colonnes[c], false);
        SupprimerChampsLibres = false;
    } else if (ZubMessageDlg::Afficher(QStringLiteral("ATTENTION ! Vous allez désactiver la gestion des champs libres pour ce "
                                                      "compte. \r\nCette opération va entraîner la suppression toute la saisie "
                                                      "des champs libres sur ce compte.\r\nVoulez-vous continuer ?"),
                                       mtConfirmation, {mbYes, mbNo})
               == mrYes) {
        for (int c = 0; c < 2; ++c)
            if (CheckBoxChampLibre[c]->isEnabled()) EcrireBooleen(colonnes[c], false);
        SupprimerChampsLibres = true;
    } else {
        RadioChampsOui->setChecked(true);
        SupprimerChampsLibres = false;
    }
    // The boxes are read back from the row, which covers acceptance, refusal and boxes skipped
    // because they are disabled.
    CheckBoxChampLibre[0]->setChecked(ChampBooleen("CPT_CH_LIBRE1"));
    CheckBoxChampLibre[1]->setChecked(ChampBooleen("CPT_CH_LIBRE2"));
}

void TFormModifCompte::AfficherOngletImmo()
{
    // Goes by the code in the row. For a new account this works because SortieNumero writes
    // CPT_CODE before it refreshes the card.
    const bool visible = CompteDansListeRacines(Champ("CPT_CODE"), QStringLiteral("20;21;22;23;24;25;26;27"))
                      && Parametre(QStringLiteral("PARAMETRE_COMPTA"), "PAR_AVAC_GENAUTO_IMMO") == QLatin1String("O");
    AfficherOnglet(TPageCompte::Immo, visible);
    if (visible) FrameImmo->SetCompteCodeParamImmo(Champ("CPT_CODE"));
}

// ---------------------------------------------------------------- controls

void TFormModifCompte::AutoriserBtnOk()
{
    // Saving needs a number, a label that isn't blank and the right to the account. It is
    // evaluated again as either text changes, so the button follows the typing.
    BtnOK->setEnabled(!Numero().isEmpty() && !DBEditCPT_LIB->text().trimmed().isEmpty() && AutoriserCompte);
}

bool TFormModifCompte::eventFilter(QObject* Objet, QEvent* Evenement)
{
    const QEvent::Type type = Evenement->type();
    if (Objet == EditCptCode && type == QEvent::FocusIn) CodeCptEntre = Numero();
    if (Objet == DBEditCPT_LIB && type == QEvent::FocusIn) EntreeLibelle();
    // Switching to another window also takes the focus away, but the user hasn't finished with the
    // field, so the VAT code isn't checked in that case.
    if (Objet == EditCodeTVA && type == QEvent::FocusOut
        && static_cast<QFocusEvent*>(Evenement)->reason() != Qt::ActiveWindowFocusReason)
        SortieCodeTVA();
    // The radical is made of digits: another printable character is swallowed. Backspace, arrows
    // and Ctrl shortcuts carry no single printable character and go through.
    if (Objet == EditRadical && type == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(Evenement)->text();
        if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit()) return true;
    }
    // isModified is true after typing and false after setText, so a radical put there by the card
    // isn't checked again. It is reset before the checks, which move the focus and would otherwise
    // run a second time on the same text.
    if (Objet == EditRadical && type == QEvent::FocusOut && EditRadical->isModified()) {
        EditRadical->setModified(false);
        Ecrire("CPT_ASSIMILE", EditRadical->text());
        if (!EditRadical->text().isEmpty()) {
            if (!CompteDansPlanReference(EditRadical->text(), false)) {
                ZubMessageDlg::Afficher(QStringLiteral("Le radical assimilé ne fait pas partie du plan de référence !"), mtWarning,
                                        {mbOK});
                EditRadical->setFocus();
            } else {
                QString radical = EditRadical->text();
                // On 0 the value left in radical by the control goes to both the row and the
                // field, which then takes the focus back. RadicalOrigine gives the control the
                // radical the account came with.
                if (ControlerRadicalSubstitution(Numero(), radical, RadicalOrigine) == 0) {
                    Ecrire("CPT_ASSIMILE", radical);
                    EditRadical->setText(radical);
                    EditRadical->setFocus();
                }
            }
        }
    }
    return TFicheBDD::eventFilter(Objet, Evenement);
}

void TFormModifCompte::keyPressEvent(QKeyEvent* Evenement)
{
    if (Evenement->text() == QLatin1String("*") && EditCptCode->hasFocus() && EditCptCode->text().isEmpty()) return;
    // F7/F8 (with Shift: first/last) act as the navigator's buttons, so an existing account is
    // saved before another is shown; a new account has no navigator and no moves.
    const int cle = Evenement->key();
    const bool maj = Evenement->modifiers() == Qt::ShiftModifier;
    if ((cle == Qt::Key_F7 || cle == Qt::Key_F8) && (maj || Evenement->modifiers() == Qt::NoModifier)) {
        // F7 alone gives 1 and with Shift 0; F8 alone gives 2 and with Shift 3. isHidden tells
        // that the buttons were hidden for a creation, and the key is still consumed then.
        if (!Navigateur[0]->isHidden()) Naviguer(cle == Qt::Key_F7 ? (maj ? 0 : 1) : (maj ? 3 : 2));
        return;
    }
    TFicheBDD::keyPressEvent(Evenement);
}

// Runs when the number field is left and brings the rest of the card into line with the number.
// The steps go from the right to the account, through what forbids renumbering and the defaults of
// a new account, to the refresh that redraws the pages. Without the right, the pages aren't
// refreshed and OK stays disabled.
void TFormModifCompte::SortieNumero()
{
    const QString n = Numero();
    AutoriserCompte = DroitCreationCompte(n);
    if (!AutoriserCompte) {
        AutoriserBtnOk();
        return;
    }
    // An existing account with forced amounts in CLT_MT_FORCE or FOURN_MT_FORCE can't be
    // renumbered while they exist, as those records are found by its old number. CodeCptEntre,
    // noted on entering the field, is both the number looked up and the one put back.
    if (!FNouveau && !CodeCptEntre.isEmpty() && CodeCptEntre != n) {
        const QChar c = TypeCompte(CodeCptEntre);
        const bool client = c == u'C' && ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("CLT_MT_FORCE"),
                                                               QStringLiteral("CMF_CPT"), CodeCptEntre);
        const bool fournisseur = c == u'F' && ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("FOURN_MT_FORCE"),
                                                                    QStringLiteral("FMF_CPT"), CodeCptEntre);
        if (client || fournisseur) {
            EditCptCode->setText(CodeCptEntre);
            EditCptCode->setFocus();
            ZubMessageDlg::Afficher(client ? QStringLiteral("Le compte client a un (des) montant(s) forcé(s) de renseigné(s). \r\n"
                                                            "Pour modifier le compte, vous devez supprimer ces montants dans les "
                                                            "prélèvements clients !")
                                           : QStringLiteral("Le compte fournisseur a un (des) montant(s) forcé(s) de renseigné(s). "
                                                            "\r\nPour modifier le compte, vous devez supprimer ces montants dans "
                                                            "les règlements fournisseurs !"),
                                    mtWarning, {mbOK});
            AfficherLettrable();
            return;
        }
    }
    if (FNouveau) {
        // The code goes into the row first because the refresh below reads CPT_CODE in several
        // pages. For an existing account the new number stays on screen alone until ValiderCompte
        // passes it to the save.
        Ecrire("CPT_CODE", n);
        Ecrire("CPT_LETTRABLE", QString(LettrableParDefaut(n)));
        if (TVASurEncaissementParDefaut(n)) Ecrire("CPT_TYPE_TVA", QStringLiteral("E"));
        // This is a warning and nothing more: the number is kept and the entry goes on.
        if (ControlerComptesPlanReference() && !CompteDansPlanReference(n, true))
            ZubMessageDlg::Afficher(QStringLiteral("Le compte ne fait pas partie du plan de référence !"), mtWarning, {mbOK});
        if (Champ("CPT_LIB").isEmpty() && TypeCompte(n) == u'G') Ecrire("CPT_LIB", LibelleRacineReference(n));
    }
    RafraichirFiche(true);
    // A plan chosen under the previous number is removed when the new number no longer has the
    // group, since the user could neither see it nor clear it.
    if (!GroupBoxEcheancier->isVisible() && !Champ("CPT_PEC_CODE").isEmpty()) {
        Ecrire("CPT_PEC_CODE", QString());
        AfficherEcheancier();
    }
    AutoriserBtnOk();
}

// Suggests a label on entering the field, if there is none and the number is known. A third party
// gets its code without the first letter, so "CABC" gives "ABC"; another account gets the label of
// its reference root.
void TFormModifCompte::EntreeLibelle()
{
    const QString n = Numero();
    if (!Champ("CPT_LIB").isEmpty() || n.isEmpty()) return;
    if (EstCompteTiers(n)) Ecrire("CPT_LIB", n.mid(1));
    else Ecrire("CPT_LIB", LibelleRacineReference(n));
    DBEditCPT_LIB->Rafraichir();
}

void TFormModifCompte::ChangerLettrable(bool Oui)
{
    // CPT_DER_LET holds something once entries of the account have been matched, and the account
    // must then stay matchable. The radio button is put back under FChargement, as its toggled
    // signal would otherwise call this method again.
    if (!Oui && !Champ("CPT_DER_LET").isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Opération impossible : des écritures de ce compte sont lettrées !"), mtWarning, {mbOK});
        FChargement = true;
        RadioLettrableOui->setChecked(true);
        FChargement = false;
        AfficherLettrable();
        return;
    }
    Ecrire("CPT_LETTRABLE", Oui ? QStringLiteral("O") : QStringLiteral("N"));
    AfficherLettrable();
}

// Unchecking asks for confirmation when an existing account was analytic as loaded, because its
// analytic entries go with it. Nothing is deleted here: ValiderCompte asks for it through
// SupprimerAnalytique, so cancelling the card keeps them.
void TFormModifCompte::ChangerAnalytique(bool Coche)
{
    EditCleRepartition->setEnabled(Coche);
    if (Coche) {
        Ecrire("CPT_ANA", QStringLiteral("O"));
        return;
    }
    if (!FNouveau && FCompteAnalytique
        && ZubMessageDlg::Afficher(QStringLiteral("ATTENTION ! Vous venez de retirer un compte de la gestion analytique\r\n"
                                                  "Cette opération va supprimer toute la saisie analytique sur ce compte.\r\n"
                                                  "Voulez vous continuer ?"),
                                   mtConfirmation, {mbYes, mbNo})
               != mrYes) {
        CheckBoxAnalytique->setChecked(true);
        EditCleRepartition->setEnabled(true);
        return;
    }
    Ecrire("CPT_ANA", QStringLiteral("N"));
    EditCleRepartition->clear();
}

void TFormModifCompte::SortieCodeTVA()
{
    const QString code = EditCodeTVA->text().trimmed();
    EditCodeTVA->setText(code);
    // An empty code is accepted and clears the column. An unknown one isn't written: the row keeps
    // its former code while the field takes the focus back with the text to correct.
    if (!code.isEmpty()
        && !ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("TVA"), QStringLiteral("TVA_CODE"), code)) {
        ZubMessageDlg::Afficher(QStringLiteral("Le code TVA n'existe pas !"), mtWarning, {mbOK});
        EditCodeTVA->setFocus();
        return;
    }
    Ecrire("TVA_CODE", code);
}

void TFormModifCompte::ChoisirCodeTVA()
{
    bool choisi = false;
    const QString code = Choisir(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT DISTINCT TVA_CODE, TVA_LIB FROM TVA"),
                                 QStringLiteral("TVA_CODE"), choisi);
    if (!choisi) return;
    Ecrire("TVA_CODE", code);
    EditCodeTVA->setText(code);
}

void TFormModifCompte::ChoisirCollectif()
{
    const QString n = Numero();
    if (n.isEmpty()) return;
    const QChar c = TypeCompte(n);
    // The collective accounts offered have codes made of a root, a blank and a suffix: "41 ..."
    // for a customer, "40 ..." for a supplier, and neither of these for a general account. The
    // bare "40" and "41" are excluded by the statement.
    QString filtre = c == u'C' ? QStringLiteral("CPT_CODE LIKE '41 %'")
                   : c == u'F' ? QStringLiteral("CPT_CODE LIKE '40 %'")
                               : QStringLiteral("CPT_CODE NOT LIKE '41 %' AND CPT_CODE NOT LIKE '40 %'");
    bool choisi = false;
    const QString code = Choisir(QStringLiteral("DB_D_COMPTA"),
                                 QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE WHERE CPT_COL = TRUE AND CPT_CODE <> '40' "
                                                "AND CPT_CODE <> '41' AND ") + filtre,
                                 QStringLiteral("CPT_CODE"), choisi);
    if (!choisi) return;
    // A general account must begin with the root of its collective account. For a code such as "42
    // ABC" the part before the blank is "42": it suits 421000, whereas for 431000 the choice is
    // dropped without a message.
    if (c == u'G' && !n.startsWith(code.section(u' ', 0, 0))) return;
    Ecrire("CPT_CPT_COL", code);
    EditCollectif->setText(code);
}

void TFormModifCompte::ChoisirMasque()
{
    // Masks stand on VAT codes: with none in the dossier there is nothing to choose from.
    if (!ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT TVA_CODE FROM TVA"), true)->RecordCount()) {
        ZubMessageDlg::Afficher(QStringLiteral("Il n'existe aucun code de TVA de paramétré sur le dossier !"), mtWarning, {mbOK});
        return;
    }
    const QString actuel = Champ("CPT_ECR_TYPE");
    // A stored mask that no longer exists has to be cleared with "Aucun" before another can be
    // chosen.
    if (!actuel.isEmpty()
        && !ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("ECRITURE_TYPE"), QStringLiteral("ET_CODE"), actuel))
    {
        // A button's handler: the message is shown here rather than raised through the event loop.
        ZubMessageDlg::Afficher(QStringLiteral("Compte \"%1\" non trouvé !").arg(actuel), mtError, {mbOK});
        return;
    }
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT ET_CODE, ET_LIB FROM ECRITURE_TYPE WHERE ET_MASQUE_SAISIE = TRUE"),
                                        true);
    // Choisir isn't used here because the search runs on the label while the code is what gets
    // stored; both come from the row left current by the chooser.
    TDataSource source(requete.get());
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.Titre = QStringLiteral("Choix du masque de saisie");
    choix.ChampRech = QStringLiteral("ET_LIB");
    if (!choix.Executer()) return;
    Ecrire("CPT_ECR_TYPE", requete->FieldByName(QStringLiteral("ET_CODE")).AsString().trimmed());
    EditMasque->setText(requete->FieldByName(QStringLiteral("ET_LIB")).AsString());
    BtnAucunMasque->setEnabled(true);
}

// ---------------------------------------------------------------- confirmation

void TFormModifCompte::Naviguer(int Sens)
{
    // The account shown is saved before another is shown; a refusal keeps it on screen.
    if (ValiderCompte() != 1) return;
    switch (Sens) {
    case 0: FTable->First(); break;
    case 1: FTable->Prior(); break;
    case 2: FTable->Next(); break;
    default: FTable->Last(); break;
    }
    // The number field is updated before RafraichirFiche, whose pages go by Numero() and would
    // otherwise be laid out for the account just left. RadicalOrigine changes with the row too,
    // being the reference for the next control of the radical.
    FChargement = true;
    EditCptCode->setText(Champ("CPT_CODE"));
    FChargement = false;
    setWindowTitle(QStringLiteral("Modification du compte n° ") + Champ("CPT_CODE"));
    RadicalOrigine = Champ("CPT_ASSIMILE");
    RafraichirFiche(false);
}

void TFormModifCompte::Focaliser(TPageCompte Page, TChampCompte C)
{
    // The tab comes first, since a control on a page that isn't shown can't receive the focus.
    // When the issue names no control handled here, activating the tab is all that happens.
    ActiverOnglet(Page);
    QWidget* champ = C == TChampCompte::Numero      ? static_cast<QWidget*>(EditCptCode)
                   : C == TChampCompte::Radical     ? EditRadical
                   : C == TChampCompte::CodeTVA     ? EditCodeTVA
                   : C == TChampCompte::CompteHT    ? static_cast<QWidget*>(EditCompteHT)
                   : C == TChampCompte::Collectif   ? EditCollectif
                   : C == TChampCompte::Regroupement ? static_cast<QWidget*>(DBEditRegroupement)
                                                     : nullptr;
    if (champ) champ->setFocus();
}

// Checks and then saves the card, returning 1 once saved; the callers go no further on another
// value. The state of the screen is gathered in s for ControlerSaisieCompte, and what passes is
// gathered in e for EnregistrerCompte. The control can change s, so the radical is taken back from
// it before it is used again.
int TFormModifCompte::ValiderCompte()
{
    TSaisieFicheCompte s;
    s.Numero = Numero();
    s.NumeroStocke = Champ("CPT_CODE");
    s.Nouveau = FNouveau;
    s.Radical = EditRadical->isVisible() ? EditRadical->text() : QString();
    s.RadicalOrigine = RadicalOrigine;
    // isVisibleTo asks whether the group would appear if its page were shown. isVisible would
    // answer false whenever another tab is in front, and the VAT code would then escape the
    // control.
    s.CodeTVAActif = GroupBoxCodeTVA->isVisibleTo(FPages->widget(1)) && OngletVisible(TPageCompte::TVA);
    s.CodeTVA = EditCodeTVA->text();
    s.Collectif = Champ("CPT_CPT_COL");
    s.PosteLib = Champ("CPT_POSTE_LIB");
    s.PagesTVAEtPosteVisibles = OngletVisible(TPageCompte::TVA) && OngletVisible(TPageCompte::Poste);
    s.GroupeCompteHTVisible = GroupBoxCompteHT->isVisibleTo(FPages->widget(1));
    s.GroupeCodeTVAVisible = GroupBoxCodeTVA->isVisibleTo(FPages->widget(1));
    s.Regroupement = Champ("CPT_REGROUP_EC");
    const TIssueControleCompte issue = ControlerSaisieCompte(s);
    RadicalOrigine = s.RadicalOrigine;
    if (issue.Resultat != 1) {
        // The radical as the control leaves it goes back to both the row and the field, so that
        // the user corrects the value really kept.
        if (issue.Champ == TChampCompte::Radical) Ecrire("CPT_ASSIMILE", s.Radical), EditRadical->setText(s.Radical);
        Focaliser(issue.Page, issue.Champ);
        return issue.Resultat;
    }
    // The control has found a grouping code that isn't in the list yet. The grouping window opens
    // with this code proposed, and the save goes on when it closes.
    if (issue.CreerRegroupement) {
        TFormGestionRegroupementPC fenetre(s.Regroupement, this);
        fenetre.exec();
    }
    Ecrire("CPT_ASSIMILE", s.Radical);
    TSaisieEnregistrementCompte e;
    e.Numero = s.Numero;
    e.CompteOrigine = CompteOrigine;
    const bool intra = ChampBooleen("CPT_INTRA_COMM");
    e.CompteRef = EditCompteHT->text().trimmed();
    // Applicability is passed beside the value, because a field hidden for this number may still
    // hold text from an earlier one.
    e.CompteRefApplicable = !ColonneNonApplicable(2, s.Numero, intra, FRacines);
    e.CodeTVA = EditCodeTVA->text();
    e.CodeTVAApplicable = !ColonneNonApplicable(4, s.Numero, intra, FRacines);
    if (FaireMajCptHtAuto) e.CptHtAuto = CptHtAuto;
    e.ModificationUnite = ModificationUnite;
    // When quantities are off, both unit lists stay empty while ModificationUnite still reports a
    // change. The first grid feeds Unites1 and the second Unites2.
    if (ModificationUnite && Champ("CPT_QTE") == QLatin1String("O"))
        for (int g = 0; g < 2; ++g)
            for (int l = 0; l < GrilleUnites[g]->rowCount(); ++l)
                if (GrilleUnites[g]->item(l, 0) && GrilleUnites[g]->item(l, 0)->text() == QLatin1String("Y"))
                    (g == 0 ? e.Unites1 : e.Unites2) << GrilleUnites[g]->item(l, 1)->text();
    // Requested only for an existing account that was analytic when shown, is now unchecked and is
    // still eligible under its present number.
    e.SupprimerAnalytique = !FNouveau && FCompteAnalytique && !CheckBoxAnalytique->isChecked() && CompteEligibleAnalytique(s.Numero);
    e.SupprimerChampsLibres = SupprimerChampsLibres;
    e.ChampLibre1 = CheckBoxChampLibre[0]->isChecked();
    e.ChampLibre2 = CheckBoxChampLibre[1]->isChecked();
    const QString note = MemoNotePoste->toPlainText();
    // These writes go to other tables than the account's row, so they are handed over as a
    // function for EnregistrerCompte. Note and number are captured by value, which fixes them as
    // they were checked.
    e.AutresEcritures = [this, note, numero = s.Numero] {
        // The note is replaced by a deletion followed by an insertion, and only if its text
        // changed and its tab is shown. An emptied note stops after the deletion, leaving no blank
        // record.
        if (note != FOrigine.CptPosteNote && OngletVisible(TPageCompte::Poste)) {
            const QString n = ZUBValSQLJet::Texte(numero);
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                QStringLiteral("DELETE * FROM NOTES_COMPTE WHERE NC_TYP = 1 AND CPT_CODE = %1").arg(n));
            if (!note.isEmpty())
                ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                    QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_NOTE, NC_TYP, NC_COL, NC_DATE) VALUES "
                                                   "(%1, %2, 1, %3, NOW())")
                                        .arg(n, ZUBValSQLJet::Texte(note), ZUBValSQLJet::Texte(CodeCollaborateur())));
        }
        if (OngletVisible(TPageCompte::Immo)) FrameImmo->Valider();
    };
    return EnregistrerCompte(*FTable, FOrigine, e);
}

// The common way out: OK arrives with 1, Annuler with 2, and Escape through QDialog's reject with
// 0. Anything but 1 cancels the row being edited or inserted and the fixed asset settings, so a
// refused creation leaves no half-filled row. The table is then refreshed in both cases if it is
// open.
void TFormModifCompte::done(int Resultat)
{
    if (Resultat != 1) {
        if (FTable && (FTable->State() == dsEdit || FTable->State() == dsInsert)) FTable->Cancel();
        FrameImmo->Annuler();
    }
    if (FTable && FTable->Active()) ZUBBdd::RafraichirTables({FTable});
    TFicheBDD::done(Resultat);
}

// ---------------------------------------------------------------- TModifCompte

bool TModifCompte::Executer(TTypePageControlActive Page)
{
    if (MacroEnCours()) {
        ZUBBdd::EditerEnreg(*TableCompte);
        // Third parties and the 401 and 411 accounts can be matched: "C0001" and "401000" give
        // "O", "512000" gives "N".
        const bool lettrable = CptCode.startsWith(u'C') || CptCode.startsWith(u'F') || CptCode.startsWith(QLatin1String("401"))
                            || CptCode.startsWith(QLatin1String("411"));
        TableCompte->FieldByName(QStringLiteral("CPT_LETTRABLE")).SetAsString(lettrable ? QStringLiteral("O") : QStringLiteral("N"));
        return true;
    }
    TFormModifCompte fiche(CentrerSurForm ? CentrerSurForm.data() : nullptr);
    // The table, the rights and the page are set before exec, because showEvent uses them as soon
    // as the card appears.
    fiche.SetTableCOMPTE(TableCompte);
    fiche.SetModifNum(ModifNum);
    fiche.AutoriserCreationSansFct = AutoriserCreationSansFct;
    fiche.CentrerSurFenetre = CentrerSurForm;
    fiche.TypePageControlActive = Page;
    if (SurAffichage) QObject::connect(&fiche, &TFormModifCompte::Affichee, &fiche, [&] { SurAffichage(fiche); });
    const bool enregistre = fiche.exec() == 1;
    // The number may have been typed or changed on the card, so it is read back after a save.
    if (enregistre) CptCode = fiche.NumeroSaisi();
    return enregistre;
}

// Wraps TModifCompte in the function type other code uses to open an account card. Code is
// replaced after a save and keeps its value when the card is cancelled.
TOuvrirFicheCompte FicheCompteParLaCarte()
{
    return [](TZUBTable& TableCompte, QString& Code, QWidget* Centrage) {
        TModifCompte carte;
        carte.TableCompte = &TableCompte;
        carte.CptCode = Code;
        carte.CentrerSurForm = Centrage;
        if (!carte.Executer(TPageCompte::Compte))
            return false;
        Code = carte.CptCode;
        return true;
    };
}
