# Writes the game's scene (assets/scene.json) and its templates (assets/Prefabs/*.json, assets/HelpFrameUUI.json).
# Those files are generated: change the layout here and run `python3 tools/scenegen/scene.py` from the
# repository's root (or with ZK_ASSETS set to another asset folder).
import json, os
OUT=os.environ.get('ZK_ASSETS', os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets'))
GOLD=[1.0,0.84,0.42,1]
WHITE=[1,1,1,1]
SOFT=[0.86,0.9,1.0,1]
def R(amin=(0.5,0.5), amax=(0.5,0.5), pivot=(0.5,0.5), size=(100,100), pos=(0,0)):
    return {"anchorMin":list(amin),"anchorMax":list(amax),"pivot":list(pivot),"sizeDelta":list(size),"anchoredPosition":list(pos)}
def N(name, rect=None, comps=None, children=None, id=None, active=True, **kw):
    n={"name":name}
    if id: n["id"]=id
    if not active: n["active"]=False
    if rect: n["rect"]=rect
    n["components"]=comps or []
    if children: n["children"]=children
    n.update(kw)
    return n
def IMG(sprite=None, color=WHITE, ray=False, **kw):
    c={"type":"Image","color":color,"raycastTarget":ray}
    if sprite: c["sprite"]=sprite
    c.update(kw); return c
def RAW(color=WHITE, ray=False):
    return {"type":"RawImage","color":color,"raycastTarget":ray}
def TXT(text="", size=40, align="MiddleCenter", color=WHITE, wrap=False):
    return {"type":"Text","text":text,"fontSize":size,"alignment":align,"color":color,"wrap":wrap}
def BTN(target, comp, handler, pressed=None, tint=True, arg=0, graphic=None, hover=None):
    b={"type":"Button","tintChildren":tint,"pressedColor":[0.8,0.8,0.8,1],"disabledColor":[0.6,0.6,0.65,0.45],
       "onClick":[{"target":target,"component":comp,"handler":handler,"arg":arg}]}
    if pressed: b["pressedSprite"]=pressed
    if graphic: b["targetGraphic"]=graphic
    if hover: b["hoverGraphic"]=hover
    return b
# the light over a button while the mouse rests on it (hidden until then); first child, under the caption
def HOVER(id, size, sprite="Ui/btn_wide_hover"):
    return N("Hover", R(size=size), [IMG(sprite)], id=id+"_hover", active=False)
STRETCH=R((0,0),(1,1),(0.5,0.5),(0,0))
def TOP(y,size): return R((0.5,1),(0.5,1),(0.5,0.5),size,(0,y))
def BOTTOM(y,size): return R((0.5,0),(0.5,0),(0.5,0.5),size,(0,y))

def wide_button(name, id, page, comp, handler, label_id, icon=None, w=540, h=124, rect=None):
    kids=[HOVER(id,(w,h))]
    if icon:
        kids.append(N("Icon", R(size=(76,76),pos=(-w/2+72,2)), [IMG(icon)]))
        kids.append(N("Label", R(size=(w-200,h-20),pos=(30,4)), [TXT("",46)], id=label_id))
    else:
        kids.append(N("Label", R(size=(w-80,h-20),pos=(0,4)), [TXT("",48)], id=label_id))
    return N(name, rect, [IMG("Ui/btn_wide", ray=True), BTN(page, comp, handler, "Ui/btn_wide_pressed", graphic=id, hover=id+"_hover")], kids, id=id)

# ---------------- main page
def showcase_card(pic, x, y, angle):
    return N("Card"+str(pic), R(size=(216,270),pos=(x,y)), [], [
        N("Picture", R(size=(162,216)), [{"type":"RawImage","texture":"Pic/pic%d_b"%pic,"color":WHITE,"raycastTarget":False}]),
        N("Frame", R(size=(216,270)), [IMG("Ui/box_top_blue")])], rotation=angle)
# continue, with the stored game's thumbnail on the left and how far it is under the caption (the page shows
# them and moves the caption up beside the thumbnail)
def continue_button():
    b=wide_button("ButtonContinue","main_btn_continue","page_main","PageMain","ContinuePressed","main_label_continue",rect=R(size=(540,124),pos=(0,0)))
    b["children"]+= [N("Thumb", R(size=(60,80),pos=(-208,2)), [RAW()], id="main_continue_thumb", active=False),
                     N("Progress", R(size=(380,34),pos=(36,-32)), [TXT("",26,color=GOLD)], id="main_continue_progress", active=False)]
    return b
main = N("Page_Main", STRETCH, [{"type":"Page","Name":"Page_Main","ActionObject":"page_main"},
     {"type":"PageMain","LabelOption":"main_label_option","LabelContinue":"main_label_continue","LabelStart":"main_label_start","ButtonContinue":"main_btn_continue",
      "StoreMessage":"main_store_panel","LabelStoreMessage":"main_store_message","LabelStoreDetail":"main_store_detail","LabelStoreClose":"main_store_close",
      "ContinueThumb":"main_continue_thumb","ContinueProgress":"main_continue_progress"}],
  [N("Background", STRETCH, [IMG("Ui/bg_main")]),
   N("Logo", TOP(-250,(680,255)), [IMG("Ui/logo")]),
   N("Showcase", R(size=(600,340),pos=(0,95)), [], [
       showcase_card(3, -150, -6, 8), showcase_card(9, 150, 2, -8), showcase_card(1, 0, 20, 0)]),
   N("Buttons", R(size=(600,460),pos=(0,-360)), [], [
       wide_button("ButtonPlay","main_btn_play","page_main","PageMain","StartPressed","main_label_start",rect=R(size=(540,124),pos=(0,150))),
       continue_button(),
       wide_button("ButtonOptions","main_btn_options","page_main","PageMain","OptionPressed","main_label_option",rect=R(size=(540,124),pos=(0,-150))),
   ]),
   # what became of the progress file (damaged, refused, not writable), over the showcase until tapped
   N("StoreMessage", R(size=(720,390),pos=(0,95)), [{"type":"ShearedImage","color":[0.02,0.04,0.16,0.97],"raycastTarget":True,"shearX":16},
       BTN("page_main","PageMain","StoreMessagePressed",tint=False)], [
       N("LabelStoreMessage", R(size=(620,200),pos=(0,70)), [TXT("",30,wrap=True)], id="main_store_message"),
       N("LabelStoreDetail", R(size=(620,96),pos=(0,-80)), [TXT("",24,color=SOFT,wrap=True)], id="main_store_detail"),
       N("LabelStoreClose", R(size=(620,36),pos=(0,-160)), [TXT("",22,color=GOLD)], id="main_store_close")],
     id="main_store_panel", active=False),
  ], id="page_main")

# ---------------- options page
# the board's tables (SaveData.mTable order): the sprite behind the pieces and its swatch on the options page
TABLES=["Ui/bg_game","Ui/table_wood","Ui/table_felt","Ui/table_grey","Ui/table_linen"]
SWATCHES=["Ui/swatch_dark","Ui/swatch_wood","Ui/swatch_felt","Ui/swatch_grey","Ui/swatch_linen"]
def header(prefix, title_id, desc_id, line_id, ytitle=-150):
    return [N("LabelTitle", TOP(ytitle,(700,90)), [TXT("",64,color=GOLD)], id=title_id),
            N("LabelDesc", TOP(ytitle-78,(740,50)), [TXT("",26,color=SOFT)], id=desc_id),
            N("Line", TOP(ytitle-108,(400,6)), [IMG("Ui/line")], id=line_id)]
def toggle(name, id, label_id, handler, y, h=124):
    return N(name, R(size=(560,h),pos=(0,y)), [IMG("Ui/btn_toggle_on", ray=True), BTN("page_option","PageOption",handler,hover=id+"_hover")],
             [HOVER(id,(560,h)), N("Label", R(size=(500,h-24),pos=(0,4)), [TXT("",46)], id=label_id)], id=id)
def square(name, id, handler, icon, x, size=124):
    return N(name, R(size=(size,size),pos=(x,0)), [IMG("Ui/btn_square", ray=True), BTN("page_option","PageOption",handler,"Ui/btn_square_pressed",graphic=id,hover=id+"_hover")],
             [HOVER(id,(size,size),"Ui/btn_square_hover"), N("Icon", R(size=(size*0.68,size*0.68),pos=(0,2)), [IMG(icon)])], id=id)
# a caption over a row of < value > (the language, the table)
OPT_ROW=112
def chooser_caption(name, id, y):
    return N(name, R(size=(600,44),pos=(0,y)), [TXT("",36,color=GOLD)], id=id)
def chooser(name, left, right, label_id, y, swatch_id=None):
    kids=[square("Button"+left[0], left[1], left[2], "Ui/icon_left", -250, OPT_ROW),
          N("Panel", R(size=(360,96),pos=(0,0)), [{"type":"ShearedImage","color":[0.05,0.08,0.25,0.65],"raycastTarget":False,"shearX":14}])]
    if swatch_id:
        kids.append(N("Swatch", R(size=(64,64),pos=(-132,0)), [IMG("Ui/swatch_dark")], id=swatch_id))
        kids.append(N("Label"+label_id[1], R(size=(262,86),pos=(40,2)), [TXT("",36)], id=label_id[0]))
    else:
        kids.append(N("Label"+label_id[1], R(size=(320,86),pos=(0,2)), [TXT("",44)], id=label_id[0]))
    kids.append(square("Button"+right[0], right[1], right[2], "Ui/icon_right", 250, OPT_ROW))
    return N(name, R(size=(640,OPT_ROW),pos=(0,y)), [], kids)
option = N("Page_Option", STRETCH, [{"type":"Page","Name":"Page_Option","ActionObject":"page_option"},
    {"type":"PageOption","LabelTitle":"opt_title","LabelDesc":"opt_desc","LabelMenu":"opt_label_menu","Line":"opt_line",
     "LabelSfx":"opt_label_sfx","LabelTime":"opt_label_time","BgSfx":"opt_bg_sfx","BgTime":"opt_bg_time",
     "LabelLang":"opt_label_lang","LabelActLang":"opt_label_actlang","ButtonLLeft":"opt_btn_left","ButtonLRight":"opt_btn_right",
     "mSfx_On_spr":"Ui/btn_toggle_on","mSfx_Off_spr":"Ui/btn_toggle_off","mTime_On_spr":"Ui/btn_toggle_on","mTime_Off_spr":"Ui/btn_toggle_off",
     "LabelRotation":"opt_label_rot","BgRotation":"opt_bg_rot","mRotation_On_spr":"Ui/btn_toggle_on","mRotation_Off_spr":"Ui/btn_toggle_off",
     "LabelTable":"opt_label_table","LabelActTable":"opt_label_acttable","TableSwatch":"opt_table_swatch",
     "ButtonTLeft":"opt_btn_tleft","ButtonTRight":"opt_btn_tright","mTableSwatches":SWATCHES,
     "LabelMusic":"opt_label_music","BgMusic":"opt_bg_music","mMusic_On_spr":"Ui/btn_toggle_on","mMusic_Off_spr":"Ui/btn_toggle_off",
     # the switches' block fits between the header's rule (228 from the top) and the menu button (its top 192
     # from the bottom), 20 clear of each; its content reaches from 420 above its middle to 408 below
     "Switches":"opt_switches","mFitTop":248,"mFitBottom":212,"mContentTop":420,"mContentBottom":-408}],
  [N("Background", STRETCH, [IMG("Ui/bg_option")])] + header("opt","opt_title","opt_desc","opt_line",ytitle=-120) + [
   # laid out from the canvas's middle: the switches, then the table and the language, above the menu button
   N("Switches", R(size=(600,600),pos=(0,0)), [], [
       toggle("ButtonSfx","opt_bg_sfx","opt_label_sfx","SfxPressed",364,112),
       toggle("ButtonMusic","opt_bg_music","opt_label_music","MusicPressed",240,112),
       toggle("ButtonTime","opt_bg_time","opt_label_time","TimePressed",116,112),
       toggle("ButtonRotation","opt_bg_rot","opt_label_rot","RotationPressed",-8,112),
       chooser_caption("LabelTable","opt_label_table",-100),
       chooser("Table", ("TLeft","opt_btn_tleft","TableLeftPressed"), ("TRight","opt_btn_tright","TableRightPressed"),
               ("opt_label_acttable","ActTable"), -178, swatch_id="opt_table_swatch"),
       chooser_caption("LabelLang","opt_label_lang",-274),
       chooser("Language", ("LLeft","opt_btn_left","LangLeftPressed"), ("LRight","opt_btn_right","LangRightPressed"),
               ("opt_label_actlang","ActLang"), -352),
   ], id="opt_switches"),
   wide_button("ButtonMenu","opt_btn_menu","page_option","PageOption","MenuPressed","opt_label_menu",icon="Ui/icon_back",rect=BOTTOM(130,(540,124))),
  ], id="page_option")

# ---------------- selection page
select = N("Page_Select", STRETCH, [{"type":"Page","Name":"Page_Select","ActionObject":"page_select"},
    {"type":"PageSelect","LabelTitle":"sel_title","LabelDesc":"sel_desc","LabelPoints":"sel_points","LabelMenu":"sel_label_menu",
     "Line":"sel_line","PointsSign":"sel_sign","Grid":"sel_grid","ScrollView":"sel_scroll","UIRoot":"page_select",
     "mStarHigh":"Ui/star_on","mBOX_Base_Green":"Ui/box_base_green","mBOX_Base_Blue":"Ui/box_base_blue","mBOX_Base_Red":"Ui/box_base_red",
     "mBOX_Top_Green":"Ui/box_top_green","mBOX_Top_Blue":"Ui/box_top_blue","mBOX_Top_Red":"Ui/box_top_red","mCellCount":0}],
  [N("Background", STRETCH, [IMG("Ui/bg_select")]),
   N("ScrollView", R((0,0),(1,1),(0.5,0.5),(0,-500),(0,-50)), [IMG(None,[1,1,1,0],ray=True),{"type":"ScrollView","content":"sel_grid","inertia":True,"decelerationRate":0.135,"elasticity":0.1}],
     [N("Grid", R((0,0),(1,1),(0,0.5),(0,0),(0,0)), [], id="sel_grid")], id="sel_scroll"),
  ] + header("sel","sel_title","sel_desc","sel_line",ytitle=-110) + [
   N("LabelPoints", R((0.5,1),(0.5,1),(0,0.5),(420,56),(-105,-280)), [TXT("",38,"MiddleLeft",GOLD)], id="sel_points"),
   N("PointsSign", R((0.5,1),(0.5,1),(0,0.5),(52,52),(40,-280)), [IMG("Ui/points_sign")], id="sel_sign"),
   wide_button("ButtonMenu","sel_btn_menu","page_select","PageSelect","MenuPressed","sel_label_menu",icon="Ui/icon_back",rect=BOTTOM(110,(540,124))),
  ], id="page_select")

def step(i, y, lock=False):
    kids=[N("Caption", R(pivot=(0,0.5),size=(400,60),pos=(-285,0)), [TXT("",34,"MiddleLeft",SOFT)], id="step%d_caption"%i),
          N("Number", R(pivot=(1,0.5),size=(170,60),pos=(285,0)), [TXT("0",40,"MiddleRight",GOLD)], id="step%d_number"%i)]
    if lock:
        kids.append(N("NextNote", R(size=(600,40),pos=(0,-44)), [TXT("",26,color=SOFT)], id="game_next_note", active=False))
        kids.append(N("Lock", R(size=(128,128),pos=(0,-130)), [IMG("Ui/lock0")], active=False))
    return N("Step%d"%i, R(size=(600,64),pos=(0,y)), [], kids, id="step%d"%i)
def icon_button(name, id, handler, icon, rect):
    return N(name, rect, [IMG("Ui/btn_square", ray=True), BTN("page_game","PageGame",handler,"Ui/btn_square_pressed",graphic=id,hover=id+"_hover")],
             [HOVER(id,(112,112),"Ui/btn_square_hover"), N("Icon", R(size=(80,80),pos=(0,2)), [IMG(icon)])], id=id)
game = N("Page_Game", STRETCH, [{"type":"Page","Name":"Page_Game","ActionObject":"page_game"},
    {"type":"PageGame","mTimerRoot":"game_timer","mTimerLabel":"game_timer_label","mScoreRoot":"game_score",
     "mLabelGrats":"game_grats","mLabelDesc":"game_desc","mSquareLeft":"game_sq_left","mSquareRight":"game_sq_right","mLine":"game_line",
     "mLabelBonusPiece":"step0_caption","mLabelBonusDiff":"step1_caption","mLabelBonusTime":"step2_caption","mLabelSum":"step3_caption",
     "mLabelNewPoints":"step4_caption","mLabelNext":"step5_caption",
     "mNumPiece":"step0_number","mNumDiff":"step1_number","mNumTime":"step2_number","mNumSum":"step3_number",
     "mNumNewPoints":"step4_number","mNumNextPoints":"step5_number",
     "mStep":["step0","step1","step2","step3","step4","step5"],
     "mLabelUnlocked":"game_unlocked","mLabelUnlockedName":"game_unlocked_name","mLabelNextNote":"game_next_note","mTapHint":"game_tap_hint",
     "mResultPicture":"game_result_picture","mGameRoot":"game_root",
     "mProgressRoot":"game_progress","mProgressLabel":"game_progress_label","mProgressBar":"game_progress_bar",
     "mLockFrames":["Ui/lock0","Ui/lock1","Ui/lock2","Ui/lock3","Ui/lock4","Ui/lock5","Ui/lock6","Ui/lock7"],
     "mBackground":"game_bg","mTables":TABLES,
     "mPreview":"game_preview","mButtonPreview":"game_btn_preview","mPreview_On_spr":"Ui/btn_square_on","mPreview_Off_spr":"Ui/btn_square"}],
  [N("Background", STRETCH, [IMG("Ui/bg_game")], id="game_bg"),
   N("GameRoot", R(size=(0,0)), [], id="game_root"),
   # the small preview of the picture; the player drags it anywhere, the top bar's button shows or hides it
   N("Preview", R(size=(202,266)), [{"type":"PicturePreview","Picture":"game_preview_picture"}], [
       N("Shadow", R((0,0),(1,1),(0.5,0.5),(0,0),(6,-8)), [IMG(None,[0,0,0,0.35])]),
       N("Frame", STRETCH, [IMG(None,[0.96,0.93,0.85,1],ray=True)]),
       N("Picture", R(size=(192,256)), [RAW()], id="game_preview_picture")], id="game_preview", active=False),
   N("ScoreRoot", R(size=(680,900),pos=(0,0)), [], [
       N("Panel", R(size=(660,990),pos=(0,-45)), [{"type":"ShearedImage","color":[0.02,0.04,0.16,0.88],"raycastTarget":False,"shearX":16}]),
       N("LabelGrats", R(size=(620,80),pos=(0,360)), [TXT("",58,color=GOLD)], id="game_grats"),
       N("SquareLeft", R(size=(28,28),pos=(-200,360)), [IMG("Ui/ornament")], id="game_sq_left"),
       N("SquareRight", R(size=(28,28),pos=(200,360)), [IMG("Ui/ornament")], id="game_sq_right"),
       N("Line", R(size=(400,6),pos=(0,318)), [IMG("Ui/line")], id="game_line"),
       N("LabelDesc", R(size=(620,50),pos=(0,280)), [TXT("",28,color=SOFT)], id="game_desc"),
       step(0,190), step(1,115), step(2,40),
       N("SumLine", R(size=(560,4),pos=(0,-2)), [IMG("Ui/line")]),
       step(3,-45), step(4,-150), step(5,-225, lock=True),
       # the pack this game unlocked, under its lock
       N("LabelUnlocked", R(size=(600,40),pos=(0,-440)), [TXT("",28,color=SOFT)], id="game_unlocked", active=False),
       N("LabelUnlockedName", R(size=(600,56),pos=(0,-484)), [TXT("",40,color=GOLD)], id="game_unlocked_name", active=False),
   ], id="game_score", active=False),
   N("Result", R(size=(0,0)), [], [
       N("ResultPicture", R(size=(0,0)), [RAW()], id="game_result_picture")], active=False),
   N("TapHint", BOTTOM(80,(700,56)), [TXT("",32,color=SOFT)], id="game_tap_hint", active=False),
   icon_button("ButtonHint","game_btn_hint","HelpButtonPressed","Ui/icon_hint",R((0,1),(0,1),(0.5,0.5),(112,112),(82,-82))),
   icon_button("ButtonTidy","game_btn_tidy","TidyButtonPressed","Ui/icon_tidy",R((0,1),(0,1),(0.5,0.5),(112,112),(206,-82))),
   icon_button("ButtonPreview","game_btn_preview","PreviewButtonPressed","Ui/icon_preview",R((1,1),(1,1),(0.5,0.5),(112,112),(-206,-82))),
   icon_button("ButtonClose","game_btn_close","CloseButtonPressed","Ui/icon_close",R((1,1),(1,1),(0.5,0.5),(112,112),(-82,-82))),
   # the timer sits midway between the tidy button (right edge 262) and the preview button (left edge 506)
   N("Timer", R((0.5,1),(0.5,1),(0.5,0.5),(236,84),(0,-82)), [], [
       N("Panel", R(size=(226,80)), [{"type":"ShearedImage","color":[0.02,0.04,0.16,0.7],"raycastTarget":False,"shearX":12}]),
       N("Icon", R(size=(48,48),pos=(-86,0)), [IMG("Ui/icon_timer")]),
       N("Label", R(size=(170,70),pos=(22,2)), [TXT("00:00:00",36)], id="game_timer_label")], id="game_timer"),
   # how far the puzzle is: joins made of joins needed, and a slim bar; under the timer (in its place when
   # times are hidden, the page moves it), as narrow as the timer between the tidy and preview buttons
   N("Progress", R((0.5,1),(0.5,1),(0.5,0.5),(236,44),(0,-156)), [], [
       N("Panel", R(size=(226,44)), [{"type":"ShearedImage","color":[0.02,0.04,0.16,0.7],"raycastTarget":False,"shearX":10}]),
       N("Label", R(size=(120,40),pos=(-52,1)), [TXT("",26,color=GOLD)], id="game_progress_label"),
       N("Track", R(size=(92,10),pos=(56,0)), [IMG(None,[1,1,1,0.2])], [
           N("Fill", R((0,0.5),(0,0.5),(0,0.5),(0,10),(0,0)), [IMG(None,GOLD)], id="game_progress_bar")]),
   ], id="game_progress", active=False),
  ], id="page_game")

# messages about the player's own pictures, over every page; the component also takes dropped files
inbox = N("Inbox", STRETCH, [{"type":"PictureInbox","Banner":"inbox_banner","LabelMessage":"inbox_message","LabelDetail":"inbox_detail"}], [
    N("Banner", TOP(-150,(760,170)), [], [
        N("Panel", R(size=(760,170)), [{"type":"ShearedImage","color":[0.02,0.04,0.16,1],"raycastTarget":False,"shearX":16}]),
        N("LabelMessage", R(size=(640,84),pos=(0,22)), [TXT("",30,wrap=True)], id="inbox_message"),
        N("LabelDetail", R(size=(640,36),pos=(0,-44)), [TXT("",24,color=SOFT)], id="inbox_detail")],
      id="inbox_banner", active=False)], id="inbox")

scene={"nodes":[
  N("Zelkor", None, [{"type":"Zelkor","CameraRoot":"camera_root","mCanvasUUI":"canvas","mShadowMaterial":"Materials/Shadow",
     "Pages":["page_game","page_main","page_option","page_select"]}], id="zelkor"),
  N("Canvas", None, [{"type":"Canvas"}], [N("Background", STRETCH, [IMG("Ui/bg_main")]), game, main, option, select, inbox], id="canvas"),
  N("CameraRoot", None, [], id="camera_root"),
]}
json.dump(scene, open(OUT+'/scene.json','w'), indent=1)

# ---------------- templates
os.makedirs(OUT+'/Prefabs', exist_ok=True)
def box(name, scale=1.0, y=0, x=0, children_extra=None, dim=False):
    w,h=432*scale,540*scale
    pw,ph=324*scale,432*scale
    kids=[N("BoxA", R(size=(w,h)), [IMG("Ui/box_base_green")]),
          N("Picture", R(size=(pw,ph)), [RAW([0.5,0.5,0.55,1] if dim else WHITE)]),
          N("BoxB", R(size=(w,h)), [IMG("Ui/box_top_green")])]
    return N(name, R(size=(w,h),pos=(x,y)), [], kids+(children_extra or []))
def time_panel():
    return N("TimePanel", R(size=(420,170),pos=(0,-318)), [], [
        N("Star1", R(size=(60,60),pos=(-72,40)), [IMG("Ui/star_off")]),
        N("Star2", R(size=(68,68),pos=(0,46)), [IMG("Ui/star_off")]),
        N("Star3", R(size=(60,60),pos=(72,40)), [IMG("Ui/star_off")]),
        N("LabelBest", R(pivot=(1,0.5),size=(200,40),pos=(-6,-10)), [TXT("",28,"MiddleRight",SOFT)]),
        N("LabelTime", R(pivot=(0,0.5),size=(200,40),pos=(6,-10)), [TXT("",28,"MiddleLeft",SOFT)]),
        N("LabelNumber", R(size=(300,50),pos=(0,-52)), [TXT("",38,color=GOLD)]),
    ])
# the mark of a finished puzzle, over the top left corner of its box
def done_mark(x, y, size=92):
    return N("Done", R(size=(size,size),pos=(x,y)), [IMG("Ui/badge_done")])
# over the top of the thumbnail: the pieces and the difficulty in words
def info_band():
    return N("Info", R(size=(356,50),pos=(0,322)), [IMG(None,[0.02,0.04,0.16,0.72])], [
        N("LabelInfo", R(size=(340,46),pos=(0,1)), [TXT("",28)])])
# over the foot of the thumbnail, while the puzzle has a game going: that it does and how far it is
def progress_band(w=356, y=-98):
    return N("Progress", R(size=(w,56),pos=(0,y)), [IMG(None,[0.02,0.04,0.16,0.8])], [
        N("LabelState", R(pivot=(0,0.5),size=(w*0.56,40),pos=(-w/2+12,6)), [TXT("",26,"MiddleLeft",SOFT)]),
        N("LabelJoins", R(pivot=(1,0.5),size=(w*0.4,40),pos=(w/2-12,6)), [TXT("",26,"MiddleRight",GOLD)]),
        N("Track", R(size=(w-24,6),pos=(0,-19)), [IMG(None,[1,1,1,0.2])], [
            N("Fill", R((0,0.5),(0,0.5),(0,0.5),(0,6),(0,0)), [IMG(None,GOLD)])])], active=False)
# a puzzle with a game going: start it afresh (over the cell's hit area, beside its play badge)
def new_game_button(id, size, pos, font):
    return N("NewGame", R(size=size,pos=pos), [IMG("Ui/btn_wide", ray=True), BTN(id,"ButtonClicked","Clicked","Ui/btn_wide_pressed",graphic=id,hover=id+"_hover"), {"type":"ButtonClicked","mId":0}],
      [HOVER(id,size), N("Label", R(size=(size[0]-14,size[1]-12),pos=(0,2)), [TXT("",font)])], id=id, active=False)
for name, played in (("BoxOpenedUUI",True),("BoxClosedUUI",False)):
    t=N(name.replace("UUI",""), R(size=(432,760)), [], [box("Box", 1.1, y=110), info_band(), progress_band(), time_panel()] + ([done_mark(-205,375)] if played else []))
    json.dump(t, open(f"{OUT}/Prefabs/{name}.json",'w'), indent=1)
# the hit area covers the whole box; the badge shows the pressed look
base=N("BoxBase", R(size=(100,100)), [], [
    N("Button", R(size=(475,594),pos=(0,220)), [IMG(None,[1,1,1,0],ray=True), BTN("boxbase_button","ButtonClicked","Clicked",graphic="boxbase_badge",hover="boxbase_badge_hover"), {"type":"ButtonClicked","mId":0}],
      [N("Badge", R(size=(116,116),pos=(0,-297)), [IMG("Ui/btn_square")], [HOVER("boxbase_badge",(116,116),"Ui/btn_square_hover"), N("Icon", R(size=(76,76),pos=(4,2)), [IMG("Ui/icon_play")])], id="boxbase_badge")],
      id="boxbase_button"),
    new_game_button("boxbase_new", (184,72), (156,-77), 22)])
# a button's own pressed look: the badge swaps to its pressed sprite through the Button's targetGraphic
base["children"][0]["components"][1]["pressedSprite"]="Ui/btn_square_pressed"
json.dump(base, open(f"{OUT}/Prefabs/BoxBaseUUI.json",'w'), indent=1)
pack=N("Pack", R(size=(600,760)), [], [
    N("Panel", R(size=(560,750),pos=(0,-5)), [{"type":"ShearedImage","color":[0.03,0.05,0.18,0.55],"raycastTarget":False,"shearX":18}]),
    box("Box_1",0.45,200,-110,dim=True), box("Box_2",0.45,200,110,dim=True),
    box("Box_3",0.45,-70,-110,dim=True), box("Box_4",0.45,-70,110,dim=True),
    N("Lock", R(size=(140,140),pos=(0,65)), [IMG("Ui/lock0")]),
    N("LabelName", R(size=(520,56),pos=(0,-230)), [TXT("",40)]),
    N("RectLeft", R(size=(24,24),pos=(-150,-230)), [IMG("Ui/ornament")]),
    N("RectRight", R(size=(24,24),pos=(150,-230)), [IMG("Ui/ornament")]),
    N("Line", R(size=(300,6),pos=(0,-262)), [IMG("Ui/line")]),
    N("LabelUnlock", R(pivot=(1,0.5),size=(300,60),pos=(18,-312)), [TXT("",46,"MiddleRight",GOLD)]),
    N("Sign", R(pivot=(0,0.5),size=(50,50),pos=(28,-312)), [IMG("Ui/points_sign")]),
    N("LabelSoon", R(size=(520,36),pos=(0,-357)), [TXT("",24,color=SOFT)], active=False),
])
json.dump(pack, open(f"{OUT}/Prefabs/PackUUI.json",'w'), indent=1)

# ---------------- "My pictures": its cover (how to add a picture) and the cell of one own picture
SHADE=[0.05,0.08,0.25,0.65]
def own_square(name, id, handler, icon, rect, size=96):
    return N(name, rect, [IMG("Ui/btn_square", ray=True), BTN("boxown","OwnPictureBox",handler,"Ui/btn_square_pressed",graphic=id,hover=id+"_hover")],
             [HOVER(id,(size,size),"Ui/btn_square_hover"), N("Icon", R(size=(size*0.66,size*0.66),pos=(0,2)), [IMG(icon)])], id=id)
def own_chooser(name, label, less, more, y):
    p=name.lower()
    return N(name, R(size=(600,96),pos=(0,y)), [], [
        own_square("ButtonLess", p+"_less", less, "Ui/icon_left", R(size=(96,96),pos=(-235,0))),
        N("Panel", R(size=(330,80)), [{"type":"ShearedImage","color":SHADE,"raycastTarget":False,"shearX":14}]),
        N(label, R(size=(300,70),pos=(0,2)), [TXT("",34)]),
        own_square("ButtonMore", p+"_more", more, "Ui/icon_right", R(size=(96,96),pos=(235,0)))])
def own_wide(name, id, handler, y):
    return N(name, R(size=(320,100),pos=(0,y)), [IMG("Ui/btn_wide", ray=True), BTN("boxown","OwnPictureBox",handler,"Ui/btn_wide_pressed",graphic=id,hover=id+"_hover")],
             [HOVER(id,(320,100)), N("Label", R(size=(280,80),pos=(0,3)), [TXT("",38)])], id=id)
own=N("BoxOwn", R(size=(432,760)), [{"type":"OwnPictureBox","mStarOn":"Ui/star_on","mStarOff":"Ui/star_off"}], [
    box("Box", 0.9, y=165),
    progress_band(292, 5),
    N("ButtonPlay", R(size=(389,486),pos=(0,165)), [IMG(None,[1,1,1,0],ray=True),
        BTN("boxown_play","ButtonClicked","Clicked",pressed="Ui/btn_square_pressed",graphic="boxown_badge",hover="boxown_badge_hover"), {"type":"ButtonClicked","mId":0}],
      [N("Badge", R(size=(116,116),pos=(0,-243)), [IMG("Ui/btn_square")], [HOVER("boxown_badge",(116,116),"Ui/btn_square_hover"), N("Icon", R(size=(76,76),pos=(4,2)), [IMG("Ui/icon_play")])], id="boxown_badge")],
      id="boxown_play"),
    new_game_button("boxown_new", (150,64), (138,-78), 20),
    own_square("ButtonRemove", "boxown_remove", "RemovePressed", "Ui/icon_close", R(size=(80,80),pos=(168,382)), size=80),
    own_chooser("Pieces", "LabelPieces", "LevelDown", "LevelUp", -200),
    own_chooser("Style", "LabelStyle", "StyleDown", "StyleUp", -305),
    N("Stars", R(size=(440,44),pos=(0,-392)), [], [
        N("Star1", R(size=(40,40),pos=(-196,0)), [IMG("Ui/star_off")]),
        N("Star2", R(size=(40,40),pos=(-154,0)), [IMG("Ui/star_off")]),
        N("Star3", R(size=(40,40),pos=(-112,0)), [IMG("Ui/star_off")])]),
    N("LabelBest", R(size=(440,44),pos=(0,-392)), [TXT("",30,color=GOLD)]),
    done_mark(-170,380,80),
    N("Confirm", R(size=(389,486),pos=(0,165)), [IMG(None,[0.02,0.04,0.16,0.88],ray=True)], [
        N("LabelQuestion", R(size=(350,120),pos=(0,95)), [TXT("",36,wrap=True)]),
        own_wide("ButtonYes", "boxown_yes", "ConfirmRemove", -25),
        own_wide("ButtonNo", "boxown_no", "KeepPressed", -145)], active=False),
], id="boxown")
json.dump(own, open(f"{OUT}/Prefabs/BoxOwnUUI.json",'w'), indent=1)
cover=N("OwnCover", R(size=(600,760)), [], [
    N("Panel", R(size=(560,700),pos=(0,20)), [{"type":"ShearedImage","color":[0.03,0.05,0.18,0.55],"raycastTarget":False,"shearX":18}]),
    N("LabelName", R(size=(520,56),pos=(0,312)), [TXT("",40)]),
    N("RectLeft", R(size=(24,24),pos=(-150,312)), [IMG("Ui/ornament")]),
    N("RectRight", R(size=(24,24),pos=(150,312)), [IMG("Ui/ornament")]),
    N("Line", R(size=(300,6),pos=(0,280)), [IMG("Ui/line")]),
    box("Box", 0.5, y=120, dim=True),
    N("Plus", R(size=(200,200),pos=(0,126)), [IMG(None,[1,1,1,0],ray=True), BTN("cover_plus","ButtonClicked","Clicked"), {"type":"ButtonClicked","mId":0}],
      [N("Label", R(size=(200,200)), [TXT("+",150,color=GOLD)])], id="cover_plus"),
    N("LabelHow", R(size=(500,170),pos=(0,-95)), [TXT("",28,"UpperCenter",SOFT,wrap=True)]),
    N("LabelFolder", R(size=(500,110),pos=(0,-240)), [TXT("",22,"UpperCenter",GOLD,wrap=True)]),
])
json.dump(cover, open(f"{OUT}/Prefabs/OwnCoverUUI.json",'w'), indent=1)

help_frame=N("HelpFrame", R(size=(640,840)), [], [N("Frame", R(size=(640,840),pos=(0,11)), [IMG("Ui/help_frame")])])
json.dump(help_frame, open(f"{OUT}/HelpFrameUUI.json",'w'), indent=1)
