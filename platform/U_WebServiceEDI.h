#pragma once
// Tele-declaration (EDI) files deposited with the ASPOne portal: the portal accounts and the
// reception folder given to the deposit service, one file deposited at a time, the transmission
// numbers each deposit carried written with the portal's deposit identifier into the firm's
// transmission table, each deposited file filed away under "Historique/<kind>" with a
// "#yyyymmddhhnn-" prefix, and the reports of past transmissions fetched.
//
// A deposit sequence: Initialisation (true), DeposerDocument …, RenseignerGUIDDepot.

#include "U_TypeGenerationEDI.h"
#include "UqaClient.h"

#include <QDateTime>
#include <QMap>

#include <functional>
#include <memory>

class TWSASPOne {
public:
    TWSASPOne();
    ~TWSASPOne();
    TWSASPOne(const TWSASPOne&) = delete;
    TWSASPOne& operator=(const TWSASPOne&) = delete;

    // The accounts (the open dossier's when it has one, else the firm's) and the reception folder;
    // true when the service took the folder, which starts a new sequence.
    bool Initialisation();
    // True when the portal gave a deposit identifier; the file is then filed away and CheminFichier
    // names its new place. An error of the service is written to the error report and answers false.
    // Raises EGestion when no sequence was started.
    bool DeposerDocument(const QString& NomEnvoi, TTeleProcedureWSAspOne TeleProcedure, QString& CheminFichier,
                         bool EnvoiReel, bool VoirConfirmation, bool AfficherMessage);
    // Writes each deposit's identifier into the transmissions it carried and ends the sequence.
    void RenseignerGUIDDepot();
    // Asks the portal for the reports of the transmissions declared between the two dates.
    void RecupererReponse(const QDateTime& DateDebut, const QDateTime& DateFin);
    // The deposit service's own answers, passed through: the reports of a declaration (written
    // into the reception folder; their file names), the declarations of a deposit, the recipient
    // of a declaration. Without the service: empty answers.
    QStringList RecupererCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel);
    QStringList RecupererDeclarationsId(const QString& DepositId, bool EnvoiReel);
    TWSASPOneIdentDest RecupererIdentifiantDestinataire(const QString& DeclarationId);
    // Frees the deposit service; the next operation makes a new one.
    void Liberation();

    // The confirmation or error text of the last deposit that asked for one.
    QString MessageDepot;
    // The clock of the archive prefix.
    std::function<QDateTime()> Maintenant = [] { return QDateTime::currentDateTime(); };

    // The transmission identifiers ("INFENT…", "BALANC…") of a file's first line, sorted, once each.
    static QStringList LireIdentifiantsFichier(const QString& Fichier);
    // The archive sub-folder of a kind ("Historique/TDFC" …), empty for the others.
    static QString SousDossierHistorique(TTeleProcedureWSAspOne TeleProcedure);
    // The portal's kind of tele-procedure for a kind of generation: VAT, payroll payment, request
    // and part have their own; every other kind goes as TDFC.
    static TTeleProcedureWSAspOne WSJDCTypeToASPOneType(TTypeGenerationEDI TypeEDI);

private:
    // The deposit service, made at the first need; nullptr when the library cannot be reached.
    TZUBWSASPOne* Service();
    void ArchiverFichier(QString& CheminFichier, TTeleProcedureWSAspOne TeleProcedure) const;
    void LancerException(const std::exception& E) const;

    std::unique_ptr<TZUBWSASPOne> FService;
    // Deposit identifier -> transmission identifiers; present while a sequence runs.
    std::unique_ptr<QMap<QString, QStringList>> FDepotsEnAttente;
};
