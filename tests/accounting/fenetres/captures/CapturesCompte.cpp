// Shows the account edit over a small chart of accounts on a Jet file, with its list open after a
// number and after a label search, and saves the pictures in the folder given on the command line.
#include "../../../base/FichiersJet.h"
#include "../../../widgets/captures/Capture.h"

#include <D_BDDCompta.h>
#include <U_EditCompteQt.h>
#include <U_ZUBBdd.h>
#include <U_ZUBMoteursFichiers.h>

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

void Taper(QWidget& Controle, const QString& Texte)
{
    for (QChar c : Texte) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Controle, &appui);
    }
}

void RemplirPlan(TZUBDataBase& Base)
{
    const QList<QPair<QString, QString>> comptes = {
        {"401000", "Fournisseurs divers"}, {"401100", "Fournisseurs - achats de biens"},
        {"401200", "Fournisseurs - prestations"}, {"404000", "Fournisseurs d'immobilisations"},
        {"408000", "Fournisseurs - factures non parvenues"}, {"411000", "Clients"},
        {"C0DUPONT", "Dupont SA"}, {"FDUPRE", "Établissements Dupré"}, {"C0MARTIN", "Martin et fils (Dupuis)"},
        {"606100", "Fournitures non stockables (eau, énergie)"}};
    for (const auto& [code, libelle] : comptes)
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_ACT) "
                                                 "VALUES ('%1', '%2', '%3', FALSE, 'N')")
                                      .arg(code, QString(libelle).replace(u'\'', QStringLiteral("''")),
                                           code.left(1) == u"C" || code.left(1) == u"F" ? code.left(1) : QStringLiteral("G")));
}

void Capturer(const QString& Dossier, const QString& Nom, const QString& Frappe)
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Saisie d'une ligne"));
    auto* grille = new QFormLayout(&fenetre);
    auto* compte = new TEditCompte(&fenetre);
    compte->SetRechercheInc(true);
    compte->SetRechercheParLib(true);
    compte->SetLongueurCompte(6);
    grille->addRow(QStringLiteral("Compte"), compte);
    grille->addRow(QStringLiteral("Libellé"), new QLineEdit(&fenetre));
    grille->addRow(QStringLiteral("Pièce"), new QLineEdit(&fenetre));
    fenetre.resize(460, 330);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    compte->setFocus();
    QApplication::processEvents();
    Taper(*compte, Frappe);
    compte->ExecuterRecherchePendante();
    EnregistrerCapture(fenetre, Dossier, Nom);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dossier;
    EnregistrerMoteursFichiers();
    const QString chemin = dossier.filePath(QStringLiteral("D_COMPTA.MDB"));
    if (!CreerFichierJet(chemin, QStringLiteral("D_COMPTA")))
        return 1;
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    OuvrirJet(module.DatabaseD_COMPTA(), chemin, QStringLiteral("D_COMPTA"));
    RemplirPlan(module.DatabaseD_COMPTA());
    module.TableCOMPTE().Open();
    Capturer(sortie, QStringLiteral("edit_compte_numero"), QStringLiteral("40"));
    Capturer(sortie, QStringLiteral("edit_compte_libelle"), QStringLiteral("*dup"));
    LibererDataModuleBDDCompta();
    return 0;
}
