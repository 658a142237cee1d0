// The dialog's "Tester" buttons, their enabling rule and the lock of the accounting servers.
#include "F_FormConfiguration.h"

#include "F_Configuration.h"
#include "U_TestServeurSQL.h"
#include "U_UtilsGestion.h"
#include "mdBUTTONS.h"

#include <QLineEdit>
#include <QWidget>

// Sends the tested and the other server's names with the connection fields to TestServeurSQL, then
// on success writes the returned name back into the field and the matching "en cours" value. A
// failed test leaves both fields, both values and both buttons as they were.
void TFormConfiguration::TesterServeurSQL(bool Dossiers)
{
    if (!VerifierChampsObligatoires()) return;
    // Done for the commons server only, and before the directory edits are read below, so that any
    // text it puts there goes into the request.
    if (!Dossiers) InitialiserRepertoires(true);
    QLineEdit* teste = Edit(Dossiers ? QStringLiteral("EditServeurSQLDossiers") : QStringLiteral("EditServeurSQLCommuns"));
    QLineEdit* autre = Edit(Dossiers ? QStringLiteral("EditServeurSQLCommuns") : QStringLiteral("EditServeurSQLDossiers"));
    TDemandeTestServeur demande;
    demande.Dossiers = Dossiers;
    demande.ServeurTeste = teste->text();
    demande.AutreServeur = autre->text();
    demande.UqaServeur = Edit(QStringLiteral("EditUqaClientServeur"))->text();
    demande.UqaBase = Edit(QStringLiteral("EditUqaClientBase"))->text();
    demande.RepProgrammes = Edit(QStringLiteral("EditRepProgrammes"))->text();
    demande.RepCommuns = Edit(QStringLiteral("EditRepCommuns"))->text();
    demande.Interactif = FenetresConfiguration().Disponible();
    const TResultatTestServeur resultat = TestServeurSQL::Tester(demande);
    if (!resultat.Reussi) return;
    // References to the members, so the assignments below change the dialog's own values. With
    // Dossiers true, courant is SrvSQLDossiersEnCours and courantAutre is SrvSQLCommunsEnCours.
    QString& courant = Dossiers ? SrvSQLDossiersEnCours : SrvSQLCommunsEnCours;
    QString& courantAutre = Dossiers ? SrvSQLCommunsEnCours : SrvSQLDossiersEnCours;
    // Set before setText, so that a change handler run by the new text already compares it with
    // the new current value. The button is disabled last, whatever such a handler did to it.
    courant = resultat.ServeurTeste;
    teste->setText(resultat.ServeurTeste);
    (Dossiers ? XPBitBtnConnecterServeurSQLDossiers : XPBitBtnConnecterServeurSQLCommun)->setEnabled(false);
    // One test can settle both servers: if it returns "SRV1" with AutreMisAJour, both fields and
    // both current values become "SRV1" and neither button stays enabled.
    if (resultat.AutreMisAJour) {
        courantAutre = resultat.ServeurTeste;
        autre->setText(resultat.ServeurTeste);
        (Dossiers ? XPBitBtnConnecterServeurSQLCommun : XPBitBtnConnecterServeurSQLDossiers)->setEnabled(false);
    }
}

// The same course for the payroll pair, with Paie set in the request. It neither checks the
// mandatory fields nor initialises or sends the directories.
void TFormConfiguration::TesterServeurSQLPaie(bool Dossiers)
{
    QLineEdit* teste = Edit(Dossiers ? QStringLiteral("EditSrvSQLDossiersPaie") : QStringLiteral("EditSrvSQLCommunsPaie"));
    QLineEdit* autre = Edit(Dossiers ? QStringLiteral("EditSrvSQLCommunsPaie") : QStringLiteral("EditSrvSQLDossiersPaie"));
    TDemandeTestServeur demande;
    demande.Dossiers = Dossiers;
    demande.Paie = true;
    demande.ServeurTeste = teste->text();
    demande.AutreServeur = autre->text();
    demande.UqaServeur = Edit(QStringLiteral("EditUqaClientServeur"))->text();
    demande.UqaBase = Edit(QStringLiteral("EditUqaClientBase"))->text();
    demande.Interactif = FenetresConfiguration().Disponible();
    const TResultatTestServeur resultat = TestServeurSQL::Tester(demande);
    if (!resultat.Reussi) return;
    // The payroll pair shares the "current" values of the accounting servers.
    QString& courant = Dossiers ? SrvSQLDossiersEnCours : SrvSQLCommunsEnCours;
    QString& courantAutre = Dossiers ? SrvSQLCommunsEnCours : SrvSQLDossiersEnCours;
    courant = resultat.ServeurTeste;
    teste->setText(resultat.ServeurTeste);
    (Dossiers ? XPBitBtnSrvSQLDossiersPaie : XPBitBtnSrvSQLCommunsPaie)->setEnabled(false);
    if (resultat.AutreMisAJour) {
        courantAutre = resultat.ServeurTeste;
        autre->setText(resultat.ServeurTeste);
        (Dossiers ? XPBitBtnSrvSQLCommunsPaie : XPBitBtnSrvSQLDossiersPaie)->setEnabled(false);
    }
}

// Recomputes the enabling of the button beside the edited server, in either pair, by comparing the
// typed name with its current value.
void TFormConfiguration::EditServeurChange(bool Paie, bool Dossiers)
{
    QLineEdit* champ = Edit(Paie ? (Dossiers ? QStringLiteral("EditSrvSQLDossiersPaie") : QStringLiteral("EditSrvSQLCommunsPaie"))
                                 : (Dossiers ? QStringLiteral("EditServeurSQLDossiers") : QStringLiteral("EditServeurSQLCommuns")));
    QLineEdit* autre = Edit(Paie ? (Dossiers ? QStringLiteral("EditSrvSQLCommunsPaie") : QStringLiteral("EditSrvSQLDossiersPaie"))
                                 : (Dossiers ? QStringLiteral("EditServeurSQLCommuns") : QStringLiteral("EditServeurSQLDossiers")));
    TXPBitBtn* bouton = Paie ? (Dossiers ? XPBitBtnSrvSQLDossiersPaie : XPBitBtnSrvSQLCommunsPaie)
                             : (Dossiers ? XPBitBtnConnecterServeurSQLDossiers : XPBitBtnConnecterServeurSQLCommun);
    TXPBitBtn* boutonAutre = Paie ? (Dossiers ? XPBitBtnSrvSQLCommunsPaie : XPBitBtnSrvSQLDossiersPaie)
                                  : (Dossiers ? XPBitBtnConnecterServeurSQLCommun : XPBitBtnConnecterServeurSQLDossiers);
    QString& courant = Dossiers ? SrvSQLDossiersEnCours : SrvSQLCommunsEnCours;
    // A disabled button on the other side stands for a server needing no test, so the same name
    // typed here is taken as current too. Case and outer spaces don't count: " srv1" matches
    // "SRV1", and courant then takes the text as typed, spaces included.
    if (!boutonAutre->isEnabled() && !champ->text().isEmpty()
        && champ->text().trimmed().toUpper() == autre->text().trimmed().toUpper())
        courant = champ->text();
    // An empty field or a hidden button keeps its enabled state. isVisibleTo ignores whether the
    // dialog itself is shown yet, so the rule also works before the first display.
    if (bouton->isVisibleTo(this) && !champ->text().trimmed().isEmpty())
        bouton->setEnabled(ConfigurationRegles::TesterActif(champ->text(), courant));
    // Texts set while the display is still loading don't count as a modification.
    if (EstAffichageCharge) MarquerModification(true);
}

// Opens the two accounting server fields only once both client fields are filled; outer spaces
// count as empty.
void TFormConfiguration::EditUqaClientServeurExit()
{
    if (!GroupBoxCompta->isVisibleTo(this)) return;
    const bool rempli = !Edit(QStringLiteral("EditUqaClientServeur"))->text().trimmed().isEmpty()
                        && !Edit(QStringLiteral("EditUqaClientBase"))->text().trimmed().isEmpty();
    QLineEdit* communs = Edit(QStringLiteral("EditServeurSQLCommuns"));
    QLineEdit* dossiers = Edit(QStringLiteral("EditServeurSQLDossiers"));
    const bool ouverts = rempli && EstModifEnCours;
    communs->setEnabled(ouverts);
    dossiers->setEnabled(ouverts);
    // Works the other way round and doesn't depend on EstModifEnCours. With a client server but no
    // base, rempli is false: the server fields are locked and, under taeZEVMenu, the default panel
    // is open.
    PanelParamDefaut->setEnabled(AppliEnvEnCours == taeZEVMenu && !rempli);
}
