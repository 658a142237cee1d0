#pragma once
// The environments of the workstation: one complete installation layout each (a number, a label,
// the folders of programs, commons, dossiers, reports, pictures and temporary files, the SQL
// servers of the commons and of the dossiers, document-management settings, flags). They live in
// the per-user registry, one key "Repertoires<n>" under Software\MELIX-TUVEN\Global (the key
// "Repertoires" alone is the current configuration), on the client platform when it can be
// reached, and, for the two server addresses, in "EnvironnementSQL.zub" of the commons folder.
//
// TEnvironnementZUB is the process-wide list merged from the platform and the registry, sorted by
// number with a placeholder for every missing number (label "ENVIRONNEMENT NON DISPONIBLE"), so
// that environment n sits at index n. Main thread.

#include "Exceptions.h"
#include "UqaClient.h"

#include <QList>
#include <QString>

#include <memory>

MELIX_EXCEPTION(EEnvironnementException, Exception);

enum TAppliEnv { taeProduction, taeZEVMenu, taeZUBConfigProd, taeOutilZW };

struct TEnregIdentifiantsUQA {
    QString Utilisateur;
    QString MotDePasse;
    QString Serveur;
    QString Base;
};

inline constexpr const char* LibelleEnvNonDisponible = "ENVIRONNEMENT NON DISPONIBLE";
inline constexpr const char* CleGlobale = "Software\\MELIX-TUVEN\\Global";

class EnvironnementZUBUtils {
public:
    EnvironnementZUBUtils() = delete;
    // "Repertoires" for -1, else "Repertoires" followed by the number.
    static QString RecupererNomCleEnvRegistre(int NumEnv);
    static bool ExisteCleEnvDansBDR(int NumEnv);
    static TAppliEnv ObtenirAppliEnvEnCours();
};

class TEnvironnementZUB {
public:
    // The instance, created and loaded by the first call.
    static TEnvironnementZUB& ObtenirInstance();
    static void LibererInstance();

    const QList<TZUBEnvironnement>& ListeEnvironnements();
    // A copy of the environment of that number ("-1": the default one); EGestion when none.
    TZUBEnvironnement RecupererEnvironnement(const QString& NumEnv);
    int IndexEnvironnement(const QString& NumEnv);
    // Listed and not a placeholder.
    bool Existe(const QString& NumEnv);
    bool ExisteEnvNonDisponible();
    // The default environment's number, -1 when none is found.
    int ObtenirNumeroEnvParDefaut(bool AfficherMessage);
    bool EnvironnementCommunsSQL(int EnvNum);
    // The number of /CONFIG: when numeric, else the default one.
    bool EnvironnementCommunsSQL();
    bool EstExisteDansUqa(const QString& NumEnv, TZUBEnvironnement& EnvironnementUqa);

    void AffecterEnvironnementBDR(const TZUBEnvironnement& Environnement, bool AutoriserRafraichissementListeEnv);
    void AffecterEnvironnementUQA(const TZUBEnvironnement& Environnement, bool AutoriserRafraichissementListeEnv,
                                  bool EnvironnementADeployer);
    void AffecterEnvironnementZUB(int NumEnv, const QString& SRVCommun, const QString& SRVDonnee);
    void SupprimerEnvironnementUQA(int NumEnv, bool AutoriserRafraichissementListeEnv);
    void SupprimerEnvironnementBDR(int NumEnv, bool AutoriserRafraichissementListeEnv);
    void SupprimerEnvironnement(int NumEnv);
    void DesactiverDeploiementEnvironnementUQA(const TZUBEnvironnement& Environnement);
    void ChargerEnvironnements();

    // Reads the registry key of a number; EGestion when it cannot be opened.
    TZUBEnvironnement LireEnvironnementBDR(const QString& NumEnv);
    // The SQL system account made a user of the two servers.
    void ChoisirServeursSQL(int NumEnv, const QString& SrvCommun, const QString& SrvDossiers);

    bool RefusConnexionAUqaClient() const { return FRefusConnexionAUqaClient; }

private:
    TEnvironnementZUB() = default;
    bool ConnecterProductionUqa();
    void PassePlateforme();
    void PasseRegistre();
    void CompleterListe();
    static TEnregIdentifiantsUQA LireIdentifiantsUqa();

    QList<TZUBEnvironnement> FListeEnvironnements;
    bool EnvironnementsRecuperes = false;
    bool FRefusConnexionAUqaClient = false;
    std::unique_ptr<TZUBProduction> FProduction;
};

TEnvironnementZUB& InstanceEnvironnementZUB();
