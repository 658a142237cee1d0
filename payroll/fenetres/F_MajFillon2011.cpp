/*
 * Builds the recalculation window in code and drives it through one connection that the form owns.
 * The constructor creates the connection object, the report and the widgets but opens nothing.
 * CheminBase must be set before Preparer, which connects, then gives the same employees to the
 * list box and to the report. AfficherFeuille checks the year, calls Preparer and runs the dialog.
 * Recalculer works through the alias, so it too needs the connection that Preparer made.
 */
#include "F_MajFillon2011.h"

#include "U_CodeCabinetDossier.h"
#include "U_ExecuterDB.h"
#include "U_MajFillon.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBDataBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Salaries and RecalculerBulletins receive this name and not the connection object, so it must
// stay the one given to FDBDPaie.
const QString Alias = QStringLiteral("DB_MAJ_D_PAIE");

QLabel* Texte(const QString& Valeur, QWidget* Parent, bool Gras = false)
{
    auto* label = new QLabel(Valeur, Parent);
    label->setWordWrap(true);
    if (Gras) {
        QFont police = label->font();
        police.setBold(true);
        label->setFont(police);
    }
    return label;
}

} // namespace

// The list under its title, with the firm and the dossier of the database in the heading.
class TFormMajFillon2011::TEditionFillon : public TQRTexte {
public:
    using TQRTexte::TQRTexte;
    QString NomCabinet;
    QString LigneDossier;

protected:
    // Starts from the base report's data and adds the heading fields as they stand at the time of
    // the call, so they must be filled before printing.
    TDonneesEtatTexte DonneesEtat() const override
    {
        TDonneesEtatTexte d = TQRTexte::DonneesEtat();
        d.Gestion = true;
        d.NomCabinet = NomCabinet;
        d.LigneDossier = LigneDossier;
        return d;
    }
};

TFormMajFillon2011::TFormMajFillon2011(TContexteImpression& Contexte, QWidget* Parent)
    : QDialog(Parent)
    , FDBDPaie(std::make_unique<TZUBDataBase>(Alias))
    , FEdition(std::make_unique<TEditionFillon>(Contexte))
{
    setObjectName(QStringLiteral("FormMajFillon2011"));
    setWindowTitle(QString::fromUtf8(TMajFillon2011::Titre));
    FDBDPaie->SetDatabaseName(Alias);
    FEdition->Titre = QStringLiteral("Edition");
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(Texte(QStringLiteral("décret 2011 - 2086 du 30 déc. 2011, application de la loi de financement de "
                                            "sécurité sociale 2012"),
                             this, true));
    colonne->addWidget(Texte(QStringLiteral("Ce module recalcule les bulletins selon les nouvelles modalités de la "
                                            "réduction Fillon 2012"),
                             this));
    auto* avertissement = Texte(QStringLiteral("Avertissement !"), this, true);
    avertissement->setStyleSheet(QStringLiteral("color: #b00000"));
    colonne->addWidget(avertissement);
    colonne->addWidget(Texte(QStringLiteral("Ce module ne vous sera proposé qu'une seule fois par dossier."), this));
    colonne->addWidget(Texte(QStringLiteral("Si vous choisissez de ne pas recalculer les bulletins automatiquement vous "
                                            "devrez relancer la procédure de calcul manuellement pour les bulletins "
                                            "concernés."),
                             this));
    colonne->addWidget(Texte(QString::fromUtf8(TMajFillon2011::EnTeteListe), this, true));
    colonne->addWidget(Texte(QString::fromUtf8(TMajFillon2011::DemandeVerification), this));
    colonne->addWidget(Texte(QStringLiteral("- la rémunération qui aurait été versée si le contrat n'avait pas été suspendu"), this));
    colonne->addWidget(Texte(QStringLiteral("- le nombre d'heures repris pour le calcul du SMIC retenu"), this));
    FListe = new QListWidget(this);
    FListe->setObjectName(QStringLiteral("ListBoxSalaries"));
    // The stretch factor gives the list the height left over when the window grows.
    colonne->addWidget(FListe, 1);
    auto* boutons = new QHBoxLayout;
    auto* edition = new QPushButton(QStringLiteral("&Edition"), this);
    FRecalculer = new QPushButton(QStringLiteral("Recalculer les bulletins"), this);
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    edition->setObjectName(QStringLiteral("BitBtnEdition"));
    FRecalculer->setObjectName(QStringLiteral("BitBtnRecalculer"));
    annuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    boutons->addWidget(edition);
    boutons->addStretch(1);
    boutons->addWidget(FRecalculer);
    boutons->addWidget(annuler);
    colonne->addLayout(boutons);
    connect(edition, &QPushButton::clicked, this, &TFormMajFillon2011::Editer);
    connect(FRecalculer, &QPushButton::clicked, this, &TFormMajFillon2011::Recalculer);
    // Cancelling ends exec with Rejected, which AfficherFeuille returns as false.
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 560);
}

// Defined here because the unique_ptr members can only delete complete types, and TEditionFillon
// is complete only in this source file.
TFormMajFillon2011::~TFormMajFillon2011()
{
    FDBDPaie->Close();
}

void TFormMajFillon2011::Preparer()
{
    // Comes first because Salaries, below, reads through the alias.
    TMajFillon2011::Connecter(*FDBDPaie, CheminBase);
    QString cabinet, dossier;
    ExtraireCodesCabinetDossier(CheminBase, cabinet, dossier);
    FEdition->NomCabinet = ModuleCommun().ChampCabinet(QStringLiteral("CAB_RS")).AsString();
    FEdition->LigneDossier = dossier.left(30) + QStringLiteral(" - ") + LibelleDossierCode(cabinet, dossier);
    FEdition->Titre = QString::fromUtf8(TMajFillon2011::TitreEdition);
    const QStringList salaries = TMajFillon2011::Salaries(Alias, dossier);
    // Emptied first, so that a second call does not list the employees twice.
    FListe->clear();
    FListe->addItems(salaries);
    // The report opens with the list heading, the request to check and a blank line; these three
    // stand even when there is no employee.
    FEdition->Donnees = QStringList{QString::fromUtf8(TMajFillon2011::EnTeteListe),
                                    QString::fromUtf8(TMajFillon2011::DemandeVerification), QString()}
                        + salaries;
}

bool TFormMajFillon2011::AfficherFeuille()
{
    // A base of 2011 returns false before anything is connected, while one of 2012 goes on. The
    // caller cannot tell this false from a cancelled window.
    if (TMajFillon2011::AnneeBase(CheminBase) <= 2011) return false;
    Preparer();
    return exec() == QDialog::Accepted;
}

void TFormMajFillon2011::Recalculer()
{
    // The window is accepted only after the marking has returned, so an exception here never
    // counts as a recalculation.
    TMajFillon2011::RecalculerBulletins(Alias);
    accept();
}

TQRTexte& TFormMajFillon2011::Edition() const
{
    return *FEdition;
}

void TFormMajFillon2011::Editer()
{
    FEdition->Imprimer();
}
