#pragma once
// The platform's progress dashboard as its library exposes it: indicator families, indicator
// codes and dated values of a dossier, with follow-up rows for the recipients of declarations.
// The program builds data objects, writes the properties a call needs (a property never written
// keeps the platform's default) and hands them to the service; what they hold is queued by the
// library until Applique.
//
// Refusals are false or 0 answers, their reason in GetMessageErreur/GetMessageErreurComplet; a
// failure of the library itself raises std::runtime_error with its full text.

#include "UqaClient.h"

#include <QList>
#include <QString>

#include <utility>
#include <variant>

// A decimal number of the platform, held as ten-thousandths (four decimals at most).
struct DecimalUqa {
    qint64 DixMilliemes = 0;
    // The number written with "." and without trailing zeros ("12.5", "3", "-0.0001").
    QString Texte() const;
};

using TValeurProprieteUqa = std::variant<QString, bool, qint32, DecimalUqa>;

// A data object of the dashboard: its platform class and the properties written, by their
// platform names, in the order written.
class TObjetAvancement {
public:
    explicit TObjetAvancement(const char* Classe) : FClasse(QLatin1String(Classe)) {}
    const QString& Classe() const { return FClasse; }
    const QList<std::pair<QString, TValeurProprieteUqa>>& Proprietes() const { return FProprietes; }
    // "Name=value; Name=value" in the order written.
    QString Description() const;

protected:
    void Ecrire(const char* Propriete, TValeurProprieteUqa Valeur);

private:
    QString FClasse;
    QList<std::pair<QString, TValeurProprieteUqa>> FProprietes;
};

// An indicator family. TypeNET is the platform's property "Type".
class AvancementCodeFamille : public TObjetAvancement {
public:
    AvancementCodeFamille() : TObjetAvancement("AvancementCodeFamille") {}
    void setCode(const QString& V) { Ecrire("Code", V); }
    void setLibelle(const QString& V) { Ecrire("Libelle", V); }
    void setTypeNET(qint32 V) { Ecrire("Type", V); }
    void setSousType(qint32 V) { Ecrire("SousType", V); }
};

// An indicator code of a family.
class AvancementCode : public TObjetAvancement {
public:
    AvancementCode() : TObjetAvancement("AvancementCode") {}
    void setCodeFamille(const QString& V) { Ecrire("CodeFamille", V); }
    void setCodeProd(const QString& V) { Ecrire("CodeProd", V); }
    void setLibelle(const QString& V) { Ecrire("Libelle", V); }
    void setDescription(const QString& V) { Ecrire("Description", V); }
    void setNicObligatoire(bool V) { Ecrire("NicObligatoire", V); }
    void setJournalObligatoire(bool V) { Ecrire("JournalObligatoire", V); }
};

// A value of an indicator for a dossier and a month ("yyyymm").
class AvancementValeur : public TObjetAvancement {
public:
    AvancementValeur() : TObjetAvancement("AvancementValeur") {}
    void setCodeProd(const QString& V) { Ecrire("CodeProd", V); }
    void setAAAAMM(const QString& V) { Ecrire("AAAAMM", V); }
    void setNic(const QString& V) { Ecrire("Nic", V); }
    void setJournal(const QString& V) { Ecrire("Journal", V); }
    void setDatePrevue(const QString& V) { Ecrire("DatePrevue", V); }
    void setDateRealisation(const QString& V) { Ecrire("DateRealisation", V); }
    void setMontant(DecimalUqa V) { Ecrire("Montant", V); }
    void setNbRealise(qint32 V) { Ecrire("NbRealise", V); }
};

// A follow-up row of a value: a sent declaration and its recipient.
class ZUBAvancementSuivi : public TObjetAvancement {
public:
    ZUBAvancementSuivi() : TObjetAvancement("ZUBAvancementSuivi") {}
    void setidInfent(const QString& V) { Ecrire("idInfent", V); }
    void setTypeSuivi(qint32 V) { Ecrire("TypeSuivi", V); }
    void setEtatSuivi(qint32 V) { Ecrire("EtatSuivi", V); }
    void setDestinataire(const QString& V) { Ecrire("Destinataire", V); }
};

// A filter of values: a family, a code and a period ("yyyymm").
class ZUBAvancementFiltre : public TObjetAvancement {
public:
    ZUBAvancementFiltre() : TObjetAvancement("ZUBAvancementFiltre") {}
    void setCodeFamille(const QString& V) { Ecrire("CodeFamille", V); }
    void setCodeProd(const QString& V) { Ecrire("CodeProd", V); }
    void setDebut(const QString& V) { Ecrire("Debut", V); }
    void setFin(const QString& V) { Ecrire("Fin", V); }
};

class ZUBAvancement : public TDialogueUqaClient {
public:
    virtual bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                         const QString& NomBase) = 0;
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    // The dossier (platform code) the following calls concern.
    virtual bool SetCodeDossier(const QString& CodeDossier) = 0;
    virtual bool AjouteCodeFamille(const AvancementCodeFamille& CodeFamille) = 0;
    virtual bool AjouteCode(const AvancementCode& Code) = 0;
    virtual qint32 AjouteValeur(const AvancementValeur& Valeur) = 0;
    virtual bool AjouteDestinataire(const AvancementValeur& Valeur, const ZUBAvancementSuivi& Suivi) = 0;
    // The state of the acceptance (ACS) or receipt (ARS) follow-up of a sent declaration.
    virtual qint32 setAcs(const QString& IdInfent, const QString& Destinataire, qint32 Etat, const QString& Info) = 0;
    virtual qint32 setArs(const QString& IdInfent, const QString& Destinataire, qint32 Etat, const QString& Info) = 0;
    virtual bool SupprimerValeur(const AvancementValeur& Valeur) = 0;
    virtual qint32 SupprimerValeurs(const ZUBAvancementFiltre& Filtre) = 0;
    virtual qint32 SupprimerCode(const AvancementCode& Code) = 0;
    virtual qint32 SupprimerCodeFamille(const AvancementCodeFamille& CodeFamille) = 0;
    // Stores what the calls since the connection queued.
    virtual bool Applique() = 0;

    static std::unique_ptr<ZUBAvancement> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TAvancementUqaClient";
    static constexpr bool TraceALaCreation = false;
};
