// CMediaResourceMainWin, continued: the panels. The caption's line or panel and the side panels
// kept above it, the sticky-note marker, and the four panels the buttons switch (media list,
// instructions, overlays, caption), hidden all at once on activation.
#include "media/MediaResourceMainWin.h"
#include "media/MediaResourceShared.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "media/GrfDocument.h"
#include "media/InstructionWnd.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaListTabWin.h"
#include "media/MediaOverlayWin.h"
#include "media/StickyNoteWnd.h"
#include "widgets/RollOverButton.h"

#include <algorithm>
#include <climits>
#include <iterator>

using namespace media_view;

// ---- the caption and the sticky note ----

void CMediaResourceMainWin::UpdateCaption()
{
    if (m_pCaptionPanel == NULL || m_pCaptionPanel->GetSafeHwnd() == NULL || m_pDocument == NULL)
        return;
    m_pCaptionPanel->SetDocument(m_pDocument);
    const BOOL bHasCaption = m_pDocument->GetCaptionLength() > 0;
    m_pCaptionPanel->SetShown(m_bCaptionWanted && bHasCaption);
    CRect line = m_rcNote;
    m_rcCaptionLine = m_rcNote;
    if (line.IsRectEmpty()) {
        m_pCaptionPanel->ShowWindow(SW_HIDE);
    } else {
        m_pCaptionPanel->Prepare(&line);
    }
    CRollOverButton* pButton = m_pButtons[btnCaption];
    if (bHasCaption && line.IsRectEmpty() && m_nDisplay == mediaMovie && m_pMovieWin == NULL) {
        // The movie is still to be made: whether the caption is a line under it or the panel is
        // known once it has its place, and its layout shows the caption then.
        pButton->EnableWindow(TRUE);
        m_bCaptionShown = m_bCaptionWanted;
        pButton->SetDib(m_bCaptionShown);
    } else if (!bHasCaption) {
        m_pCaptionPanel->ShowWindow(SW_HIDE);
        pButton->EnableWindow(FALSE);
        pButton->SetDib(0);
        m_bCaptionShown = FALSE;
    } else if (m_pCaptionPanel->IsOneLine()) {
        // A caption of one line is drawn under the media; the button shows and hides that line.
        m_pCaptionPanel->ShowWindow(SW_HIDE);
        pButton->EnableWindow(TRUE);
        m_bCaptionShown = m_bCaptionWanted;
        pButton->SetDib(m_bCaptionShown);
    } else {
        pButton->EnableWindow(TRUE);
        m_bCaptionShown = m_bCaptionWanted;
        pButton->SetDib(m_bCaptionShown);
        if (m_bCaptionShown)
            ShowCaption();
        else
            m_pCaptionPanel->ShowWindow(SW_HIDE);
    }
    FitSidePanelsToCaption();
}

void CMediaResourceMainWin::ShowCaption()
{
    if (m_pCaptionPanel == NULL || m_pCaptionPanel->GetSafeHwnd() == NULL)
        return;
    m_pCaptionPanel->SetShown(TRUE);
    m_pCaptionPanel->Prepare(NULL);
    const CRect rect = CaptionRect();
    m_pCaptionPanel->SetWindowPos(&wndTop, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
    m_pCaptionPanel->Display(NULL);
    FitSidePanelsToCaption();
}

BOOL CMediaResourceMainWin::CaptionStandsAsPanel() const
{
    // The panel's own style says whether it is up, also while the view itself is hidden; a
    // caption drawn as the line under the media keeps its panel down.
    return m_bCaptionShown && m_pCaptionPanel != NULL && m_pCaptionPanel->GetSafeHwnd() != NULL &&
           !m_pCaptionPanel->IsOneLine() && (m_pCaptionPanel->GetStyle() & WS_VISIBLE) != 0;
}

int CMediaResourceMainWin::SidePanelLimit() const
{
    if (!CaptionStandsAsPanel())
        return INT_MAX;
    CRect caption;
    m_pCaptionPanel->GetWindowRect(&caption);
    ScreenToClient(&caption);
    return caption.top - 10;
}

CRect CMediaResourceMainWin::SidePanelRect() const
{
    CRect rect = PanelRect();
    const int nLimit = SidePanelLimit();
    if (rect.bottom > nLimit)
        rect.bottom = std::max(rect.top + 60, nLimit);
    return rect;
}

CWnd* CMediaResourceMainWin::SidePanel(int nIndex) const
{
    CWnd* const panels[kSidePanels] = {m_pListTab, m_pOverlayPanel, m_pInstructions};
    CWnd* pPanel = panels[nIndex];
    return pPanel != NULL && pPanel->GetSafeHwnd() != NULL ? pPanel : NULL;
}

void CMediaResourceMainWin::FitSidePanelsToCaption()
{
    const int nLimit = SidePanelLimit();
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < kSidePanels; ++i) {
        CWnd* pPanel = SidePanel(i);
        if (pPanel == NULL || !pPanel->IsWindowVisible())
            continue;
        CRect rect;
        pPanel->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (rect.bottom > nLimit) {
            const int nBottom = std::max(static_cast<int>(rect.top) + 60, nLimit);
            if (nBottom < rect.bottom) {
                m_nHeldAboveCaption[i] += rect.bottom - nBottom;
                rect.bottom = nBottom;
                PlacePanel(pPanel, rect);
            }
        } else if (nLimit == INT_MAX && m_nHeldAboveCaption[i] > 0) {
            // The caption panel went down (the caption is a line now, or hidden): what the panel
            // gave up for it comes back.
            rect.bottom = std::max(rect.bottom, std::min(rect.bottom + m_nHeldAboveCaption[i], client.bottom - 10));
            m_nHeldAboveCaption[i] = 0;
            PlacePanel(pPanel, rect);
        }
    }
}

void CMediaResourceMainWin::RefreshSticky()
{
    m_bHasStickyNote = FALSE;
    if (m_pStickyWnd == NULL || m_pStickyWnd->GetSafeHwnd() == NULL || m_pDocument == NULL ||
        m_pDocument->GetReference() == NULL)
        return;
    CReference* pReference = m_pDocument->GetReference();
    m_pStickyWnd->SelectNote(m_pDocument->GetTitle(), pReference);
    m_bHasStickyNote = m_pStickyWnd->FindNoteIndex(pReference) >= 0;
}

// ---- panels ----

void CMediaResourceMainWin::PlacePanel(CWnd* pPanel, const CRect& rect)
{
    if (!pPanel->IsWindowVisible()) {
        pPanel->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        return;
    }
    pPanel->MoveWindow(&rect);
}

void CMediaResourceMainWin::TogglePanel(CWnd* pPanel, CRollOverButton* pButton, BOOL& bShown)
{
    if (pPanel == NULL || pPanel->GetSafeHwnd() == NULL)
        return;
    if (pPanel->IsWindowVisible()) {
        bShown = FALSE;
        pButton->SetDib(0);
        pPanel->ShowWindow(SW_HIDE);
        PlacePanel(pPanel, PanelRect());
        return;
    }
    GetAppHost().CollapseToolkit();
    const CRect rect = SidePanelRect();
    for (int i = 0; i < kSidePanels; ++i)
        if (SidePanel(i) == pPanel)
            m_nHeldAboveCaption[i] = PanelRect().bottom - rect.bottom;
    bShown = TRUE;
    // Placed while still hidden, so that what the panel holds is laid out for its rectangle
    // before the panel first draws itself there; then shown on top, drawn whole.
    PlacePanel(pPanel, rect);
    pPanel->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    pButton->SetDib(1);
}

void CMediaResourceMainWin::OnBrowseMedia()
{
    // An item shown without a list of its own leaves CURRENT empty: the list opens on ALL MEDIA.
    if (m_pListTab != NULL && m_pListTab->GetSafeHwnd() != NULL && !m_pListTab->IsWindowVisible() &&
        !m_pListTab->IsAllMediaChecked() && !m_pListTab->HasCurrentItems())
        m_pListTab->SelectFilter(1);
    TogglePanel(m_pListTab, m_pButtons[btnBrowse], m_bListShown);
}

void CMediaResourceMainWin::OnInstructions()
{
    TogglePanel(m_pInstructions, m_pButtons[btnInstructions], m_bInstructionsShown);
}

void CMediaResourceMainWin::OnOverlay()
{
    TogglePanel(m_pOverlayPanel, m_pButtons[btnOverlay], m_bOverlayShown);
    if (m_bOverlayShown && m_pOverlayPanel != NULL)
        m_pOverlayPanel->Invalidate();
}

void CMediaResourceMainWin::OnCaption()
{
    m_bCaptionShown = !m_bCaptionShown;
    m_bCaptionWanted = m_bCaptionShown;
    if (m_pCaptionPanel == NULL || m_pCaptionPanel->GetSafeHwnd() == NULL)
        return;
    m_pCaptionPanel->SetShown(m_bCaptionShown);
    m_pButtons[btnCaption]->SetDib(m_bCaptionShown);
    if (m_pCaptionPanel->IsOneLine()) {
        // The line under the media comes or goes.
        CRect line = m_rcNote;
        line.InflateRect(0, 2);
        InvalidateRect(&line);
        UpdateWindow();
    } else if (m_bCaptionShown) {
        ShowCaption();
    } else {
        m_pCaptionPanel->ShowWindow(SW_HIDE);
        FitSidePanelsToCaption();
    }
}

void CMediaResourceMainWin::HideAllPanels()
{
    for (CWnd* pPanel : {static_cast<CWnd*>(m_pInstructions), static_cast<CWnd*>(m_pOverlayPanel)})
        if (pPanel != NULL && pPanel->GetSafeHwnd() != NULL) {
            pPanel->ShowWindow(SW_HIDE);
            PlacePanel(pPanel, PanelRect());
        }
    if (m_pListTab != NULL && m_pListTab->GetSafeHwnd() != NULL) {
        if (!m_bFirstView)
            m_pListTab->SelectCurrentUnlessEmpty();
        m_pListTab->ShowWindow(SW_HIDE);
        PlacePanel(m_pListTab, PanelRect());
    }
    m_bInstructionsShown = m_bOverlayShown = m_bListShown = FALSE;
    std::fill(std::begin(m_nHeldAboveCaption), std::end(m_nHeldAboveCaption), 0);
    for (int i : {btnInstructions, btnOverlay, btnBrowse})
        if (m_pButtons[i] != NULL && m_pButtons[i]->GetSafeHwnd() != NULL)
            m_pButtons[i]->SetDib(0);
    if (m_pCaptionPanel != NULL && m_pCaptionPanel->GetSafeHwnd() != NULL && m_pCaptionPanel->IsWindowVisible())
        m_pCaptionPanel->MoveWindow(CaptionRect());
}

LRESULT CMediaResourceMainWin::OnPanelChanged(WPARAM wParam, LPARAM lParam)
{
    CWnd* pPanel = reinterpret_cast<CWnd*>(lParam);
    if (!m_bButtonsCreated || pPanel == NULL || !::IsWindow(pPanel->GetSafeHwnd()))
        return 0;
    const int nState = static_cast<int>(wParam);
    switch (pPanel->GetDlgCtrlID()) {
    case MR_ID_CAPTION_PANEL:
        if (nState == -1) {
            // The caption is the line under the media and its panel is down: it stays shown as
            // the Caption button says. (The notice may come late, from a panel taken down when
            // the media took its place and the caption became a line: the line stays.)
        } else if (nState == 0) {
            m_pButtons[btnCaption]->SetDib(0);
            m_bCaptionShown = FALSE;
        } else {
            m_pButtons[btnCaption]->SetDib(1);
            m_bCaptionShown = TRUE;
        }
        FitSidePanelsToCaption();
        return 1;
    case MR_ID_LIST_PANEL:
        m_bListShown = pPanel->IsWindowVisible();
        m_pButtons[btnBrowse]->SetDib(m_bListShown);
        return 1;
    case MR_ID_OVERLAY_PANEL:
        m_bOverlayShown = pPanel->IsWindowVisible();
        m_pButtons[btnOverlay]->SetDib(m_bOverlayShown);
        m_pButtons[btnOverlay]->EnableWindow(m_pOverlayList != NULL && m_pOverlayList->GetCount() > 0);
        return 1;
    case MR_ID_INSTRUCTIONS_PANEL:
        m_bInstructionsShown = pPanel->IsWindowVisible();
        m_pButtons[btnInstructions]->SetDib(m_bInstructionsShown);
        return 1;
    default:
        return 0;
    }
}
