#include "U_FenetresImportQt.h"

#include "D_BDDCompta.h"
#include "U_DBControles.h"
#include "U_FenetresComptablesQt.h"
#include "F_IntErreurs.h"
#include "F_MessageZUBUqaClientCom.h"
#include "F_ParamIntAna.h"
#include "F_ProgressionRecupEcrWeb.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

QCheckBox* Case(const QString& Nom, const QString& Texte, QWidget* Parent)
{
    auto* coche = new QCheckBox(Texte, Parent);
    coche->setObjectName(Nom);
    return coche;
}

} // namespace

// ---- Paramétrage de l'analytique

TFenetreParamIntAna::TFenetreParamIntAna(TFormParamIntAna& Fiche, QWidget* Parent)
    : TFicheMacro(Parent), FFiche(Fiche)
{
    setObjectName(QStringLiteral("FormParamIntAna"));
    setWindowTitle(TFormParamIntAna::Caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    GroupBoxNiveau = new QGroupBox(QStringLiteral("Paramétrage des niveaux analytique"), this);
    GroupBoxNiveau->setObjectName(QStringLiteral("GroupBoxNiveau"));
    EditDebN1 = Zone(QStringLiteral("EditDebN1"));
    EditLgN1 = Zone(QStringLiteral("EditLgN1"));
    EditDebN2 = Zone(QStringLiteral("EditDebN2"));
    EditLgN2 = Zone(QStringLiteral("EditLgN2"));
    EditDebN3 = Zone(QStringLiteral("EditDebN3"));
    EditLgN3 = Zone(QStringLiteral("EditLgN3"));
    auto* niveaux = new QGridLayout;
    const std::array<std::pair<QLineEdit*, QLineEdit*>, 3> zones = {
        std::pair{EditDebN1, EditLgN1}, std::pair{EditDebN2, EditLgN2}, std::pair{EditDebN3, EditLgN3}};
    for (int i = 0; i < 3; ++i) {
        niveaux->addWidget(new QLabel(QStringLiteral("Déb. niv. %1").arg(i + 1), GroupBoxNiveau), i, 0);
        niveaux->addWidget(zones[i].first, i, 1);
        niveaux->addWidget(new QLabel(QStringLiteral("Lg. niv. %1").arg(i + 1), GroupBoxNiveau), i, 2);
        niveaux->addWidget(zones[i].second, i, 3);
    }
    niveaux->setColumnStretch(4, 1);
    auto* groupeNiveau = new QVBoxLayout(GroupBoxNiveau);
    groupeNiveau->addLayout(niveaux);
    groupeNiveau->addSpacing(6);
    for (const QString& ligne :
         {QStringLiteral("Laissez les zones vierges pour ne pas"), QStringLiteral("indiquer de niveaux supplémentaires."),
          QStringLiteral("Ex: Sur une compta. avec 2 niveaux"),
          QStringLiteral("analytique, ne renseignez pas la 3ème ligne.")})
        groupeNiveau->addWidget(new QLabel(ligne, GroupBoxNiveau));
    auto* attention = new QHBoxLayout;
    attention->setSpacing(0);
    attention->addWidget(new QLabel(QStringLiteral("ATTENTION : le \"X\" compte pour"), GroupBoxNiveau));
    attention->addWidget(new QLabel(QStringLiteral(" une position."), GroupBoxNiveau));
    attention->addStretch();
    groupeNiveau->addLayout(attention);

    CheckBoxAdapterGeneAna = Case(QStringLiteral("CheckBoxAdapterGeneAna"),
                                  QStringLiteral("Adapter la comptabilité générale à l'analytique"), this);
    GroupBoxCP = new QGroupBox(QStringLiteral("Types de comptes à gérer"), this);
    GroupBoxCP->setObjectName(QStringLiteral("GroupBoxCP"));
    CheckBoxCharges = Case(QStringLiteral("CheckBoxCharges"), QStringLiteral("Comptes de charges"), GroupBoxCP);
    CheckBoxProduits = Case(QStringLiteral("CheckBoxProduits"), QStringLiteral("Comptes de produits"), GroupBoxCP);
    CheckBoxBilan = Case(QStringLiteral("CheckBoxBilan"), QStringLiteral("Comptes de bilan"), GroupBoxCP);
    auto* types = new QVBoxLayout(GroupBoxCP);
    for (QCheckBox* coche : {CheckBoxCharges, CheckBoxProduits, CheckBoxBilan}) types->addWidget(coche);

    BitBtnOk = new TXPBitBtn(QStringLiteral("&OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnOk->setFixedSize(75, 25);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BitBtnOk);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(GroupBoxNiveau);
    disposition->addWidget(CheckBoxAdapterGeneAna);
    disposition->addWidget(GroupBoxCP);
    disposition->addLayout(bas);
    disposition->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
    // The collaborator starts with the kinds of accounts.
    CheckBoxCharges->setFocus();
}

QLineEdit* TFenetreParamIntAna::Zone(const QString& Nom)
{
    auto* zone = new QLineEdit(GroupBoxNiveau);
    zone->setObjectName(Nom);
    zone->setFixedWidth(41);
    zone->installEventFilter(this);
    FiltrerSaisies(zone, [](const QString& Texte) { return FiltrerTexte(Texte, TFormParamIntAna::EditNKeyPress, ecNormal); });
    return zone;
}

bool TFenetreParamIntAna::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // Typed characters go through the form's filter; editing and navigation keys stay.
    if (Evenement->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(Objet)) {
        const QString texte = static_cast<QKeyEvent*>(Evenement)->text();
        if (texte.size() == 1 && texte[0].isPrint()) {
            QChar touche = texte[0];
            TFormParamIntAna::EditNKeyPress(touche);
            if (touche.isNull()) return true;
        }
    }
    return TFicheMacro::eventFilter(Objet, Evenement);
}

void TFenetreParamIntAna::BitBtnOkClick()
{
    FFiche.EditDebN1 = EditDebN1->text();
    FFiche.EditLgN1 = EditLgN1->text();
    FFiche.EditDebN2 = EditDebN2->text();
    FFiche.EditLgN2 = EditLgN2->text();
    FFiche.EditDebN3 = EditDebN3->text();
    FFiche.EditLgN3 = EditLgN3->text();
    FFiche.CheckBoxAdapterGeneAna = CheckBoxAdapterGeneAna->isChecked();
    FFiche.CheckBoxCharges = CheckBoxCharges->isChecked();
    FFiche.CheckBoxProduits = CheckBoxProduits->isChecked();
    FFiche.CheckBoxBilan = CheckBoxBilan->isChecked();
    if (FFiche.BitBtnOkClick()) SetModalResult(mrOk);
}

bool AfficherFenetreParamIntAna(TFormParamIntAna& Fiche)
{
    TFenetreParamIntAna fenetre(Fiche);
    return fenetre.exec() == mrOk;
}

// ---- Génération des données

void TProgressionGenerationFenetre::Patienter(int Millisecondes)
{
    QEventLoop attente;
    QTimer::singleShot(Millisecondes, &attente, &QEventLoop::quit);
    attente.exec();
}

QString TProgressionGenerationFenetre::Executer(const std::function<void()>& Traitement)
{
    FBarres.SurTraitement = [&Traitement](TFormDoubleBarreProgression*) { Traitement(); };
    FBarres.Executer();
    FBarres.SurTraitement = nullptr;
    return FBarres.Form()->Erreur();
}

// ---- Liste des erreurs d'intégration

void AfficherListeErreursFenetre(const QString& Titre, const QStringList& Lignes)
{
    TFormIntErreurs liste;
    liste.setWindowTitle(Titre);
    liste.ListBoxErreurs->addItems(Lignes);
    liste.AfficherFeuille();
}

bool InstallerFenetresImportQt(bool SansEcran)
{
    if (SansEcran) return false;
    InstallerFenetresComptablesQt(SansEcran);
    // The platform's failures (dashboard, document store) are shown to the person; an unattended
    // run keeps them in its error report.
    InstallerFenetreErreurUqaClient();
    // The review, progress and control windows of the portal data's integration.
    InstallerFenetresIntegrationWeb();
    DefinirFabriqueProgressionGeneration([] { return std::make_unique<TProgressionGenerationFenetre>(); });
    DefinirAfficherParamIntAna(AfficherFenetreParamIntAna);
    TServicesDossierCompta& services = ServicesDossierCompta();
    services.AfficherListeErreurs = AfficherListeErreursFenetre;
    return true;
}
