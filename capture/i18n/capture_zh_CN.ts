<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Capture</name>
    <message>
        <source>PDF After Each Scan</source>
        <translation>每次扫描后生成PDF</translation>
    </message>
    <message>
        <source>Leave Out Blank Pages</source>
        <translation>PDF中略去空白页</translation>
    </message>
    <message>
        <source>There are no pages to put into a PDF.</source>
        <translation>没有可生成PDF的图像。</translation>
    </message>
    <message>
        <source>No PDF was written: %1</source>
        <translation>未生成PDF：%1</translation>
    </message>
    <message>
        <source>PDF written: %1</source>
        <translation>已生成PDF：%1</translation>
    </message>
    <message>
        <source> (blank pages left out: %1)</source>
        <translation>（略去空白页：%1张）</translation>
    </message>
    <message>
        <source>there are no pages.</source>
        <translation>没有图像。</translation>
    </message>
    <message>
        <source>every page is blank.</source>
        <translation>所有图像都是空白页。</translation>
    </message>
    <message>
        <source>Separate Documents</source>
        <translation>拆分文档</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>不拆分</translation>
    </message>
    <message>
        <source>At Patch Sheets</source>
        <translation>按Patch分隔页</translation>
    </message>
    <message>
        <source>At Barcode Sheets</source>
        <translation>按条码封面页</translation>
    </message>
    <message>
        <source>At Patch and Barcode Sheets</source>
        <translation>按Patch分隔页和条码封面页</translation>
    </message>
    <message>
        <source>Document %1</source>
        <translation>文档 %1</translation>
    </message>
    <message>
        <source>Separator sheet</source>
        <translation>分隔页</translation>
    </message>
    <message>
        <source>Searchable PDFs (Read Text)</source>
        <translation>可搜索的PDF(识别文字)</translation>
    </message>
    <message>
        <source>Recognising text %1/%2</source>
        <translation>识别文字 %1/%2</translation>
    </message>
    <message>
        <source>The language data for reading text is missing: %1 was written without text. Install the Debian package %2.</source>
        <translation>缺少文字识别的语言数据：%1 已生成，但不含文字。请安装 Debian 软件包 %2。</translation>
    </message>
    <message>
        <source>the record %1 of unfinished work in %2 cannot be used; it was set aside as %1.bad.</source>
        <translation>%2 中未完成工作的记录 %1 无法使用，已另存为 %1.bad。</translation>
    </message>
    <message>
        <source>These names in the working folder carry a page&apos;s name but are no page file of their own (a link, a FIFO, a device or a folder); they are neither read nor deleted: %1</source>
        <translation>工作文件夹中的这些名称带有页面文件名，但不是独立的页面文件（链接、FIFO、设备或文件夹），既不读取也不删除：%1</translation>
    </message>
    <message>
        <source>%1 cannot be shown: %2</source>
        <translation>%1 无法显示：%2</translation>
    </message>
    <message>
        <source>Pages in the working folder: %1</source>
        <translation>工作文件夹中的页数：%1</translation>
    </message>
    <message>
        <source>the file is gone</source>
        <translation>文件已不存在</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>无法读取文件</translation>
    </message>
    <message>
        <source>it is not a JPEG image</source>
        <translation>它不是 JPEG 图像</translation>
    </message>
    <message>
        <source>it is not a TIFF image</source>
        <translation>它不是 TIFF 图像</translation>
    </message>
    <message>
        <source>its image data is damaged or cut short</source>
        <translation>图像数据已损坏或不完整</translation>
    </message>
    <message>
        <source>Damaged page</source>
        <translation>页面已损坏</translation>
    </message>
</context>
</TS>
