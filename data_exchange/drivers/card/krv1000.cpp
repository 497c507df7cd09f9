// The card drivers' library and connection turns and their tree.
#include "data_exchange/drivers/card/krv1000.h"

#include <cstdlib>

#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/driver_strings.h"
#include "settings/af_ini.h"

namespace travan {
namespace {

// Runs one driver's turns at the shared remote-call library and keeps its card items in the tree
// current. Opening a port connects once to read the instrument's name, checks its class if the
// name was read, and disconnects with the library left initialised. Later operations bracket their
// work with CheckConnection or Connect and a Disconnect. A partial RefreshTree runs on the
// caller's connection, while a full one makes its own. The partial one picks its folder from
// m_strSourceLabel, m_strTargetLabel, m_hItem and m_nMove, so an operation must set these first.
bool StartsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// The baud codes of COM_OpenConnection by their texts in the settings.
bool BaudCodeOf(const std::string& text, COM_BAUD_RATE& code) {
    // The position in this list becomes the code, so the order must match COM_BAUD_RATE: "9600"
    // stands at index 2 and gives COM_BAUD_RATE(2).
    const char* rates[] = {"38400", "19200", "9600", "4800", "2400"};
    for (int i = 0; i < 5; ++i)
        if (text == rates[i]) {
            code = COM_BAUD_RATE(i);
            return true;
        }
    return false;
}

}  // namespace

CKRV1000::CKRV1000() = default;

CKRV1000::~CKRV1000() {
    // The worker posts to the windows below: it ends before they go.
    if (IsWorkerRunning()) CancelWorkerAndWait();
    m_walks.Close();
}

bool CKRV1000::SetPortNumber(int port) {
    m_nPort = port;
    m_nPortIndex = port - 1;
    return true;
}

void CKRV1000::ReportConnectionError(short code) const {
    if (m_bErrorDisplay) ShowRemoteError(IDS_COMM_ERROR, code);
}

void CKRV1000::ShowConnectWindow(unsigned first_id, unsigned second_id) {
    if (!m_pInitComDlg)
        if (DriverHost* host = CurrentDriverHost()) m_pInitComDlg = host->MakeInitComWindow();
    if (m_pInitComDlg) m_pInitComDlg->Show(first_id, second_id);
}

void CKRV1000::HideConnectWindow() {
    if (m_pInitComDlg) m_pInitComDlg->Hide();
}

bool CKRV1000::ReleaseLibrary() {
    if (!remote::LibraryInitialised()) return true;
    // Another driver's worker holds the connection: its transfer is not cut, the library
    // stays for it.
    if (remote::ConnectionOpen() && remote::ConnectionOwner() != this) return true;
    // A failed close is only reported; the library is ended regardless, and the result stays true.
    if (const short code = remote::CloseConnection()) ReportConnectionError(code);
    remote::EndLibrary();
    return true;
}

bool CKRV1000::Connect() {
    // Another driver's port close may have ended the library since this port was opened.
    if (!remote::LibraryInitialised() && remote::InitLibrary() != 0) return false;
    // Any open connection refuses, this driver's own included, so operations cannot nest: each
    // must disconnect before the next connects.
    if (remote::ConnectionOpen()) {
        ShowError(0, IDS_COMM_ERROR, IDS_LIBRARY_IN_USE);
        return false;
    }
    // The call works on a copy, so a failed open leaves m_nBaudCode as it was for the next
    // attempt.
    COM_BAUD_RATE baud = m_nBaudCode;
    if (const short code = remote::OpenConnection(this, m_nPortIndex, baud, 0)) {
        ReportConnectionError(code);
        return false;
    }
    m_nBaudCode = baud;
    return true;
}

bool CKRV1000::Disconnect() {
    if (const short code = remote::CloseConnection()) {
        ReportConnectionError(code);
        return false;
    }
    return true;
}

bool CKRV1000::CheckMedium() {
    bool present = false;
    const short code = CheckCardSlot(present);
    // A failed check counts as card present, so "no card" is recorded only when the instrument
    // answered and said so. A missing card alone still returns true.
    m_bCardPresent = present || code != 0;
    if (code == 0) return true;
    ReportConnectionError(code);
    return false;
}

bool CKRV1000::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    // Remembered because the failure paths below end the library only if it was not already
    // running before this call.
    const bool was_initialised = remote::LibraryInitialised();
    if (was_initialised) ReleaseLibrary();
    m_bErrorDisplay = false;
    ShowConnectWindow(IDS_INIT_COMMUNICATION_CARD, IDS_PLEASE_WAIT);
    // Every refusal hides the window again: it holds the launcher's "Active" at 0.
    const auto refuse = [this] {
        HideConnectWindow();
        return false;
    };
    if (!CKRV::OpenPort(port_name, settings)) return refuse();
    if (port_name.size() < 4 || !StartsWith(port_name, "COM")) return refuse();
    // "COM12" gives 12, while "COMx" gives 0 and is refused on the next line.
    const int number = std::atoi(port_name.c_str() + 3);
    if (number <= 0 || !SetPortNumber(number)) return refuse();
    m_strPortName = port_name;
    if (!BaudCodeOf(settings.baudRate, m_nBaudCode)) return refuse();
    if (remote::ConnectionOpen()) return refuse();
    if (remote::InitLibrary() != 0) return refuse();
    if (!Connect()) {
        if (!was_initialised) remote::EndLibrary();
        return refuse();
    }
    char name[kRpcTextSize] = {};
    // An instrument that does not tell its name is taken as "KRV1100" and skips the class
    // comparison below.
    if (CSV_GetInstrumentName(name, sizeof name) != 0) {
        m_strName = "KRV1100";
        return Disconnect();
    }
    m_strName = name;
    // The instrument must be of the class registered on this port.
    std::string registered = port_name;
    CAfIni::GetInstrument(unsigned(m_nPort + 1), registered);
    if (CAfIni::FindClass(registered) == CAfIni::FindClass(m_strName)) return Disconnect();
    if (was_initialised)
        Disconnect();
    else
        ReleaseLibrary();
    return refuse();
}

void CKRV1000::ClosePort() {
    CKRV::ClosePort();  // empties the queue, cancels and joins a worker
    // Comes after the worker is joined, because its end may still leave a refresh for the idle
    // pass, which must not run on a closed port.
    m_walks.ClearPending();
    m_bErrorDisplay = false;
    ReleaseLibrary();
    HideConnectWindow();
}

bool CKRV1000::CheckConnection(const std::string& tree_path) {
    if (tree_path.empty()) {
        ShowError(0, IDS_ERROR, IDS_INVALID_SOURCE);
        return false;
    }
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    if (!Connect()) return false;
    std::string card_path;
    // Only paths on "A:" need the card; one on "C:" passes without the check. When this returns
    // true, the caller owns the open connection and must close it or hand it to a worker.
    if (CardPathOf(tree_path, card_path) && card_path[0] == 'A' && !CheckMedium()) {
        Disconnect();
        return false;
    }
    return true;
}

bool CKRV1000::ListCardFolder(const std::string& folder, TreeItem parent, bool recursive) {
    if (!m_pView || !parent) return false;
    std::vector<std::string> refused;
    const bool listed = travan::ListCardFolder(*m_pView, parent, folder, recursive, &refused);
    ReportRefusedCardNames(refused);
    return listed;
}

bool CKRV1000::FillTree(DriverTree* view, TreeItem port_item) {
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_pView = view;
    InsertMemoryItems(port_item);
    RefreshTree(0, 1);
    view->SetItemText(port_item, GetPortLabel());
    // Set only after the first listing, so connection errors during OpenPort and this refresh stay
    // silent. The refresh result is ignored: the port item is named even if listing failed.
    m_bErrorDisplay = ReportsRemoteErrors();
    return true;
}

void CKRV1000::InsertMemoryItems(TreeItem port_item) {
    m_hCardRoot = m_pView->InsertItem(port_item, DriverStrings().Load(IDS_MEMORY_CARD),
                                      kTreeImageFolders, kCardRootData);
}

bool CKRV1000::RefreshTree(int partial, int recursive) {
    // A partial refresh passes while the worker runs, because the worker's own end calls it.
    if (IsWorkerRunning() && !partial && !m_walks.Pending()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    if (!m_pView) return false;
    bool result = false;
    if (partial) {
        std::string folder;
        if (StartsWith(m_strSourceLabel, "COM")) {
            if (m_nMove == 2) {  // a copy from the card: the card did not change
                m_nMove = 0;
                return true;
            }
            // With port label "COM1", "COM1\Memory card\JOBS\A.TXT" gives the folder "COM1\Memory
            // card\JOBS", and m_hItem moves up to match. For "COM1\Memory card" the part above is
            // the port itself, so the memory item is listed in place. Folder and item must always
            // name the same level, or entries land under the wrong item.
            const std::string above = m_strSourceLabel.substr(0, m_strSourceLabel.rfind('\\'));
            if (above == GetPortLabel() || above == m_strSourceLabel) {
                folder = m_strSourceLabel;
            } else {
                folder = above;
                m_hItem = m_pView->Parent(m_hItem);
            }
        } else {
            // The source is a PC path here, so the target folder changed; the upload has already
            // set m_hItem to that folder's item.
            folder = m_strTargetLabel;
        }
        std::string card_folder;
        result = CardPathOf(folder, card_folder) && ListCardFolder(card_folder, m_hItem, recursive);
    } else {
        ShowConnectWindow(IDS_INIT_COMMUNICATION, IDS_READ_MEMORY_CARD);
        if (!Connect()) {
            HideConnectWindow();
            return false;
        }
        result = RefreshMemories();
        Disconnect();
        HideConnectWindow();
    }
    m_nMove = 0;
    return result;
}

bool CKRV1000::RefreshMemories() {
    if (!CheckMedium()) return false;
    if (!m_bCardPresent) {
        DeleteChildItems(m_hCardRoot);
        m_pView->InsertItem(m_hCardRoot, DriverStrings().Load(IDS_NO_CARD_INSERTED),
                            kTreeImageNoCard, 0);
        return true;
    }
    const bool listed = ListCardFolder("A:\\", m_hCardRoot, true);
    // A listing that failed partway would show an incomplete card, so the items below it are all
    // removed.
    if (!listed) DeleteChildItems(m_hCardRoot);
    return listed;
}

}  // namespace travan
