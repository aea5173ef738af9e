<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>twscan::DialogButtons</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>twscan::Notice</name>
    <message>
        <source>The paper is jammed in the document feeder. Clear the jam and scan again.</source>
        <translation>进纸器卡纸。请清除卡纸后重新扫描。</translation>
    </message>
    <message>
        <source>The scanner cover is open. Close it and scan again.</source>
        <translation>扫描仪盖板已打开。请合上后重新扫描。</translation>
    </message>
    <message>
        <source>The connection to the scanner was lost. Check that it is switched on and connected.</source>
        <translation>与扫描仪的连接已断开。请检查扫描仪是否已开机并连接。</translation>
    </message>
    <message>
        <source>The scanner reported an error and stopped.</source>
        <translation>扫描仪报告错误并已停止。</translation>
    </message>
    <message>
        <source>The page could not be written to the working folder. Check that the folder exists, can be written to and that the disk is not full.</source>
        <translation>无法将页面写入工作文件夹。请检查该文件夹是否存在、是否可写入，以及磁盘是否已满。</translation>
    </message>
    <message>
        <source>The scanner ended the page early; the page was not saved.</source>
        <translation>扫描仪提前结束了该页；该页未保存。</translation>
    </message>
    <message>
        <source>The scanner sends images in a form that cannot be saved.</source>
        <translation>扫描仪发送的图像格式无法保存。</translation>
    </message>
    <message>
        <source>The scanner &quot;%1&quot; cannot be found. Check that it is connected, or choose another scanner.</source>
        <translation>找不到扫描仪“%1”。请检查它是否已连接，或选择其他扫描仪。</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>扫描仪</translation>
    </message>
    <message>
        <source>The scanner settings were not saved: the settings file %1 cannot be read (no permission to read it, not a regular file, or larger than 1 MB). It was left as it is.</source>
        <translation>扫描设置未能保存：设置文件 %1 无法读取（没有读取权限、不是普通文件，或大于 1 MB），已保持原样。</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver stopped. The page being scanned was not saved; the pages before it are kept. Scan again to go on.</source>
        <translation>扫描仪的驱动程序已停止。正在扫描的这一页没有保存；之前的各页都已保留。请重新扫描以继续。</translation>
    </message>
    <message>
        <source>The scanner stopped responding. The page being scanned was not saved; the pages before it are kept. Check the scanner and scan again to go on.</source>
        <translation>扫描仪已停止响应。正在扫描的这一页没有保存；之前的各页都已保留。请检查扫描仪，然后重新扫描以继续。</translation>
    </message>
    <message>
        <source>Some settings of the scanner &quot;%1&quot; hold characters the settings file cannot keep (line ends, for instance) and were not saved:</source>
        <translation>扫描仪“%1”的部分设置含有设置文件无法保存的字符（例如换行符），未予保存：</translation>
    </message>
</context>
<context>
    <name>twscan::OptionControl</name>
    <message>
        <source> px</source>
        <translation> 像素</translation>
    </message>
    <message>
        <source> bit</source>
        <translation> 位</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source> dpi</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source> µs</source>
        <translation> 微秒</translation>
    </message>
</context>
<context>
    <name>twscan::OptionPanel</name>
    <message>
        <source>%1:</source>
        <translation>%1：</translation>
    </message>
</context>
<context>
    <name>twscan::ScanSession</name>
    <message>
        <source>the scanner has no such setting</source>
        <translation>扫描仪没有此设置</translation>
    </message>
    <message>
        <source>the scanner does not take this value</source>
        <translation>扫描仪不接受此值</translation>
    </message>
    <message>
        <source>set under [scan]</source>
        <translation>应在 [scan] 中设置</translation>
    </message>
    <message>
        <source>Some stored settings of the scanner &quot;%1&quot; were skipped; the scan goes on without them:</source>
        <translation>扫描仪“%1”的部分已存设置被跳过；扫描将不使用这些设置继续进行：</translation>
    </message>
</context>
<context>
    <name>twscan::SettingsDialog</name>
    <message>
        <source>Opening the scanner…</source>
        <translation>正在打开扫描仪…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Scan settings — %1</source>
        <translation>扫描设置 — %1</translation>
    </message>
    <message>
        <source>Show the device&apos;s advanced options as well</source>
        <translation>同时显示设备的高级选项</translation>
    </message>
    <message>
        <source> dpi</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>左边距：</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>上边距：</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>宽度：</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source>Scan the whole bed at low resolution, then drag the area to scan</source>
        <translation>以低分辨率扫描整个扫描区域，然后拖动选择要扫描的范围</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source>Flatbed</source>
        <translation>平板</translation>
    </message>
    <message>
        <source>Document feeder</source>
        <translation>自动进纸器</translation>
    </message>
    <message>
        <source>Document feeder, both sides</source>
        <translation>自动进纸器（双面）</translation>
    </message>
    <message>
        <source>Whole area (%1 × %2 mm)</source>
        <translation>整个区域（%1 × %2 毫米）</translation>
    </message>
    <message>
        <source>%1 (%2 × %3 mm)</source>
        <translation>%1（%2 × %3 毫米）</translation>
    </message>
    <message>
        <source>Custom area (%1 × %2 mm)</source>
        <translation>自定义区域（%1 × %2 毫米）</translation>
    </message>
    <message>
        <source>Page: %1 × %2 pixels</source>
        <translation>页面：%1 × %2 像素</translation>
    </message>
    <message>
        <source>Page: %1 pixels wide</source>
        <translation>页面：宽 %1 像素</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>预览(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;More options</source>
        <translation>更多选项(&amp;M)</translation>
    </message>
    <message>
        <source>Colour mo&amp;de:</source>
        <translation>颜色模式(&amp;D)：</translation>
    </message>
    <message>
        <source>&amp;Resolution:</source>
        <translation>分辨率(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Paper source:</source>
        <translation>纸张来源(&amp;P)：</translation>
    </message>
    <message>
        <source>Page si&amp;ze:</source>
        <translation>页面尺寸(&amp;Z)：</translation>
    </message>
    <message>
        <source>The scanner stopped responding and its driver was ended. The settings were not changed; check the scanner and open them again.</source>
        <translation>扫描仪已停止响应，其驱动程序已被结束。设置未作更改；请检查扫描仪后重新打开设置。</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver stopped. The settings were not changed; open them again to go on.</source>
        <translation>扫描仪的驱动程序已停止。设置未作更改；请重新打开设置以继续。</translation>
    </message>
</context>
<context>
    <name>twscan::SourceDialog</name>
    <message>
        <source>Select scanner</source>
        <translation>选择扫描仪</translation>
    </message>
    <message numerus="yes">
        <source>%n scanner(s) found.</source>
        <translation>
            <numerusform>找到 %n 台扫描仪。</numerusform>
        </translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Last used scanner
%1 · looking for it…</source>
        <translation>上次使用的扫描仪
%1 · 正在查找…</translation>
    </message>
    <message>
        <source>virtual scanner, no hardware</source>
        <translation>虚拟扫描仪，无硬件</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>network (%1)</source>
        <translation>网络（%1）</translation>
    </message>
    <message>
        <source>attached to this computer</source>
        <translation>连接在本机</translation>
    </message>
    <message>
        <source>%1 (virtual scanner)</source>
        <translation>%1（虚拟扫描仪）</translation>
    </message>
    <message>
        <source>Last used scanner: not found
%1 · switched off, disconnected or no longer shared?</source>
        <translation>上次使用的扫描仪：未找到
%1 · 是否已关机、断开连接或不再共享？</translation>
    </message>
    <message numerus="yes">
        <source>Searching for scanners… %n found so far.</source>
        <translation>
            <numerusform>正在查找扫描仪… 目前已找到 %n 台。</numerusform>
        </translation>
    </message>
    <message>
        <source>The last used scanner was not found.</source>
        <translation>未找到上次使用的扫描仪。</translation>
    </message>
    <message>
        <source>The search stopped: a scanner&apos;s driver stopped responding and was ended.</source>
        <translation>搜索已停止：某个扫描仪驱动程序停止响应，已被结束。</translation>
    </message>
    <message>
        <source>The search stopped: a scanner&apos;s driver stopped.</source>
        <translation>搜索已停止：某个扫描仪驱动程序已停止。</translation>
    </message>
</context>
</TS>
