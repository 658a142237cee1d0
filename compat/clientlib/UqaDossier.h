#pragma once
// The platform's dossier objects as the library hands them over: a client dossier, its firm, its
// banks and its current exercise. Every read goes to the platform (nothing is cached here), so a
// property written and read back gives the platform's value. An object returned by a member
// belongs to the caller; nullptr stands for the platform's null.
//
// Each object answers its members by their platform names (LireTexte("codePostal") …); the typed
// members below are the ones the program uses.

#include <QList>
#include <QString>

#include <memory>

class TObjetUqa {
public:
    TObjetUqa() = default;
    virtual ~TObjetUqa();
    TObjetUqa(const TObjetUqa&) = delete;
    TObjetUqa& operator=(const TObjetUqa&) = delete;

protected:
    virtual QString LireTexte(const QString& Propriete) const = 0;
    virtual bool LireBooleen(const QString& Propriete) const = 0;
    virtual qint64 LireEntier(const QString& Propriete) const = 0;
    virtual double LireReel(const QString& Propriete) const = 0;
};

// A firm of the platform.
class Societe : public TObjetUqa {
public:
    QString code() const { return LireTexte(QStringLiteral("code")); }
    QString nom() const { return LireTexte(QStringLiteral("nom")); }
};

// An exercise of a dossier; dates as "yyyymmdd".
class Exercice : public TObjetUqa {
public:
    QString dateDebut() const { return LireTexte(QStringLiteral("dateDebut")); }
    QString dateFin() const { return LireTexte(QStringLiteral("dateFin")); }
};

// A bank of a dossier.
class Banque : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    bool isDefaut() const { return LireBooleen(QStringLiteral("isDefaut")); }
    bool isBanqueClient() const { return LireBooleen(QStringLiteral("isBanqueClient")); }
    qint64 relationId() const { return LireEntier(QStringLiteral("relationId")); }
};

// A client dossier of the platform. The synchronisation marks are kept per product (1 accounting,
// 2 payroll).
class Dossier : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    bool Booleen(const QString& Propriete) const { return LireBooleen(Propriete); }
    qint64 Entier(const QString& Propriete) const { return LireEntier(Propriete); }
    double nombrePart() const { return LireReel(QStringLiteral("nombrePart")); }
    QString code() const { return LireTexte(QStringLiteral("code")); }
    QString codeCompta() const { return LireTexte(QStringLiteral("codeCompta")); }

    // The tax settings the program may write back.
    void EcrireTexteFiscal(const QString& Propriete, const QString& Valeur) { EcrireTexte(Propriete, Valeur); }

    // Related objects: "societe" gives a Societe, "exerciceCourant" an Exercice, the others
    // ("SIE", "Conseil", "OGA", "societeMere", "dossierAssujettiUnique") a Dossier.
    virtual std::unique_ptr<Societe> societe() const = 0;
    virtual std::unique_ptr<Exercice> exerciceCourant() const = 0;
    virtual std::unique_ptr<Dossier> DossierLie(const QString& Propriete) const = 0;

    virtual int nbBanques() const = 0;
    virtual std::unique_ptr<Banque> banque(int Position) const = 0;

    virtual bool isSynchroNecessaire(int Production) const = 0;
    virtual void MajSynchro(int Production) = 0;

protected:
    virtual void EcrireTexte(const QString& Propriete, const QString& Valeur) = 0;
};

// One bank of a dossier record.
struct TypeBanque {
    QString Libelle;
    QString Domiciliation;
    QString RIB;
    QString IBAN;
    QString BIC;
    QString Ville;
    bool IsDefaut = false;
    bool IsBanqueClient = false;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString CodePostal;
    QString RelTypeLibelle;
    QString RelTypeCode;
    QString RUM;
    QString DDateRum;
    QString DDateFrst;
    QString Pays;
    qint64 RelationId = 0;
};

// The platform's record of a dossier; Code empty when the platform does not know it. The related
// objects are shared with whoever read them and freed with the last holder.
struct TypeIDossier {
    int AdrId = 0;
    QString Code;
    QString CodePaie;
    QString CodeCompta;
    bool Morale = false;
    QString LibTitre;
    QString Nom;
    QString Prenom;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString Ville;
    QString CodePostal;
    QString CodeA2Pays;
    QString Telephone1;
    QString Telephone2;
    QString Fax;
    QString Email;
    QString LibActivite;
    QString CodeNAF;
    QString SIRET;
    QString NumeroTVA;
    QString NumeroCompte;
    QString CodeReglement;
    QList<TypeBanque> Banques;
    QString DateSortie;
    QString RegimeImposition;
    QString RegimeFiscal;
    QString TypeRegimeFiscal;
    QString FRP;
    QString CodeCDI;
    QString INSP;
    QString TypeIntegrationFiscale;
    bool SSF = false;
    QString NumeroAdherentOGA;
    QString AnneeOGA;
    QString DateOGA;
    QString RegimeTva;
    double NombrePart = 0;
    QString CodeINSEE;
    int ArretActivite = 0;
    QString Tenue;
    QString DepenseRecette;
    QString IntegrationFiscale;
    QString JurCodeInsee;
    QString NumTvaIntraAssujettiUnique;
    QString RegimeTvaIntraAssujettiUnique;
    bool SortieAssujettiUnique = false;
    int TypeAssujettiUnique = 0;
    std::shared_ptr<Societe> SocieteDossier;
    std::shared_ptr<Exercice> ExerciceCourant;
    std::shared_ptr<Dossier> SocieteMere;
    std::shared_ptr<Dossier> SIE;
    std::shared_ptr<Dossier> Conseil;
    std::shared_ptr<Dossier> OGA;
    std::shared_ptr<Dossier> DossierAssujettiUnique;
};
